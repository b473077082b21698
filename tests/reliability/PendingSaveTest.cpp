// A save killed at any step: the next start on the folder (FinishPendingSave,
// then the cleanup) leaves the old pair or the new pair, never a mix, and a
// record it cannot finish changes nothing.
#include "model/save/MaterialFilesSave.h"
#include "model/OpenFolder.h"
#include "model/save/PendingSave.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"
#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TemporaryFolder;
using Kind = Outcome::Kind;
using test::SaveStep;

constexpr int kKilled = 3;
constexpr int kSaved = 0;

using test::Pair;
using test::PairIn;

// Loads the folder and makes the change the saves below save.
void MakeTheChange(OpenFolder& open)
{
    EXPECT_TRUE(open.Load().done());
    EXPECT_TRUE(open.Copy("Wood", "Crash Copy", test::CreateMissing).done());
}



// Saves the change in a child process that ends at once, as if killed, at
// the hook's call for which `killAt` is true. The child's exit status:
// kKilled, or kSaved when the save ended before any such call.
int SaveKilledWhere(const fs::path& folder, const std::function<bool(SaveStep, const fs::path&)>& killAt)
{
    const pid_t child = fork();
    if (child == 0) {
        test::FaultyFileSystem files;
        OpenFolder open(folder, [](std::string_view) {}, files);
        MakeTheChange(open);
        files.failWhen = [&](SaveStep step, const fs::path& target) {
            if (killAt(step, target))
                _exit(kKilled);
            return false;
        };
        _exit(open.Save().done() ? kSaved : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The state a new start finds after a kill at the n-th step (counted from 0).
int SaveKilledAtStep(const fs::path& folder, int n)
{
    int calls = 0;
    return SaveKilledWhere(folder, [&](SaveStep, const fs::path&) { return calls++ == n; });
}

// A kill between the two replacements: the define file is new, the
// settings file's complete new file waits.
void KillBetweenTheReplacements(const fs::path& folder)
{
    ASSERT_EQ(SaveKilledWhere(folder, [](SaveStep step, const fs::path& target) {
                  return step == SaveStep::Replace && target.filename() == kSettingsFileName;
              }),
              kKilled);
}

fs::path SettingsNewFile(const fs::path& folder)
{
    const std::vector<fs::path> named = FilesNamedByPendingSave(folder);
    return named.size() == 2 ? named[1] : fs::path();
}

class PendingSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::CopyExamplesInto(folder.path());
        oldPair = PairIn(folder.path());
        TemporaryFolder saved;
        test::CopyExamplesInto(saved.path());
        OpenFolder open(saved.path(), [](std::string_view) {});
        MakeTheChange(open);
        ASSERT_TRUE(open.Save().done());
        newPair = PairIn(saved.path());
        ASSERT_NE(newPair, oldPair);
    }

    // What a face does at start, before it loads.
    Outcome Start()
    {
        OpenFolder open(folder.path());
        Outcome finished = open.FinishPendingSave();
        open.RemoveSaveLeftovers();
        return finished;
    }

    TemporaryFolder folder;
    Pair oldPair;
    Pair newPair;
};

TEST_F(PendingSaveTest, AKillAtEveryStepLeavesTheOldOrTheNewPairAfterTheNextStart)
{
    int kills = 0;
    bool sawFinished = false;
    bool sawNewPairWithoutRepair = false;
    for (int step = 0;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        for (const char* name : {kDefineFileName, kSettingsFileName})
            test::WriteFile(folder.path() / name, (name == kDefineFileName ? oldPair.define : oldPair.settings));
        const int status = SaveKilledAtStep(folder.path(), step);
        if (status == kSaved)
            break;
        ASSERT_EQ(status, kKilled);
        ++kills;
        const Outcome started = Start();
        ASSERT_TRUE(started.done() || started.kind == Kind::PendingSaveFinished) << started.text;
        sawFinished |= started.kind == Kind::PendingSaveFinished;
        const Pair after = PairIn(folder.path());
        EXPECT_TRUE(after == oldPair || after == newPair);
        sawNewPairWithoutRepair |= after == newPair && started.done();
        EXPECT_FALSE(fs::exists(PendingRecordPath(folder.path())));
    }
    // Create, writes, sync and close of three files, three replaces, the record's removal.
    EXPECT_GE(kills, 15);
    EXPECT_TRUE(sawFinished);
    EXPECT_TRUE(sawNewPairWithoutRepair);  // killed before the record was removed
    EXPECT_EQ(PairIn(folder.path()), newPair);
}

TEST_F(PendingSaveTest, AKillBeforeTheFirstReplaceDropsTheSaveQuietly)
{
    ASSERT_EQ(SaveKilledWhere(folder.path(),
                              [](SaveStep step, const fs::path& target) {
                                  return step == SaveStep::Replace && target.filename() == kDefineFileName;
                              }),
              kKilled);
    const std::vector<fs::path> named = FilesNamedByPendingSave(folder.path());
    ASSERT_EQ(named.size(), 2u);
    EXPECT_TRUE(Start().done());
    EXPECT_EQ(PairIn(folder.path()), oldPair);
    for (const fs::path& file : named)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
}

TEST_F(PendingSaveTest, TheCleanupKeepsTheFilesARecordNamesHoweverOld)
{
    KillBetweenTheReplacements(folder.path());
    const fs::path waiting = SettingsNewFile(folder.path());
    ASSERT_TRUE(fs::exists(waiting));
    fs::last_write_time(waiting, fs::file_time_type::clock::now() - std::chrono::hours(1));
    RemoveSaveLeftovers(folder.path(), HistorySettings{});
    EXPECT_TRUE(fs::exists(waiting));
    EXPECT_EQ(Start().kind, Kind::PendingSaveFinished);
    EXPECT_EQ(PairIn(folder.path()), newPair);
}

// A record whose saved settings file is not there as written is left alone.
struct StuckCase {
    const char* name;
    const char* code;  // what FinishPendingSave says is wrong
    std::function<void(const fs::path& waiting)> spoil;
};

TEST_F(PendingSaveTest, ARecordItCannotFinishChangesNothing)
{
    const StuckCase cases[] = {
        {"the saved settings file is gone", "missing", [](const fs::path& waiting) { fs::remove(waiting); }},
        {"the saved settings file lost its end", "changed",
         [](const fs::path& waiting) { fs::resize_file(waiting, fs::file_size(waiting) - 1); }},
        {"the saved settings file has other bytes", "changed",
         [](const fs::path& waiting) {
             std::string bytes = ReadFile(waiting);
             bytes[bytes.size() / 2] ^= 1;
             test::WriteFile(waiting, bytes);
         }},
    };
    for (const StuckCase& stuck : cases) {
        SCOPED_TRACE(stuck.name);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            fs::remove(entry.path());
        test::CopyExamplesInto(folder.path());
        KillBetweenTheReplacements(folder.path());
        stuck.spoil(SettingsNewFile(folder.path()));
        const std::vector<std::string> entries = test::FolderEntries(folder.path());
        const Pair before = PairIn(folder.path());
        ASSERT_EQ(before.define, newPair.define);
        ASSERT_EQ(before.settings, oldPair.settings);

        const Outcome started = Start();
        EXPECT_EQ(started.kind, Kind::PendingSaveStuck);
        EXPECT_EQ(started.file, kSettingsFileName);
        EXPECT_EQ(started.text, stuck.code);
        EXPECT_EQ(PairIn(folder.path()), before);
        EXPECT_EQ(test::FolderEntries(folder.path()), entries);
        // Asked again, it says the same: the record stays for the user.
        EXPECT_EQ(Start().kind, Kind::PendingSaveStuck);
    }
}

// Until the user decides, no save writes over the mixed pair: only an undo,
// which puts back a whole pair and then ends the stuck save.
TEST_F(PendingSaveTest, ARecordItCannotFinishBlocksEverySaveButAnUndo)
{
    KillBetweenTheReplacements(folder.path());
    fs::remove(SettingsNewFile(folder.path()));
    const Pair mixed = PairIn(folder.path());
    const std::string record = ReadFile(PendingRecordPath(folder.path()));

    OpenFolder open(folder.path(), [](std::string_view) {});
    ASSERT_EQ(open.FinishPendingSave().kind, Kind::PendingSaveStuck);
    ASSERT_TRUE(open.Load().done());
    ASSERT_TRUE(open.SetProperty("Wood", "friction", "0.5").done());
    EXPECT_EQ(open.PlanSave().kind, Kind::PendingSaveStuck);
    EXPECT_EQ(open.Save().kind, Kind::PendingSaveStuck);
    EXPECT_EQ(PairIn(folder.path()), mixed);
    EXPECT_EQ(ReadFile(PendingRecordPath(folder.path())), record);

    // A start that does not write finds the same, and changes nothing.
    OpenFolder reader(folder.path(), [](std::string_view) {});
    EXPECT_EQ(reader.InspectPendingSave().kind, Kind::PendingSaveStuck);
    EXPECT_EQ(ReadFile(PendingRecordPath(folder.path())), record);

    EXPECT_TRUE(open.Restore({oldPair.define, oldPair.settings}).done());
    EXPECT_EQ(PairIn(folder.path()), oldPair);
    EXPECT_FALSE(fs::exists(PendingRecordPath(folder.path())));
    EXPECT_TRUE(Start().done());
}

TEST_F(PendingSaveTest, TheDialogSaysWhatAStuckSaveLeftAndRefusesToSave)
{
    KillBetweenTheReplacements(folder.path());
    fs::remove(SettingsNewFile(folder.path()));
    const Pair mixed = PairIn(folder.path());
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    test::CapturedDiagnostics quiet;
    ::testing::internal::CaptureStderr();
    std::vector<test::ShownBox> boxes;
    {
        test::ScriptedDialog scripted;
        boxes = scripted.Copy("Wood", "Oak");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    fs::current_path(previous);
    EXPECT_EQ(said,
              "kestrin: a save that was cut short could not be finished: the saved version of "
              "MaterialManagerSettings.con is gone; nothing was changed, and MaterialManagerDefine.con may hold the "
              "saved version beside the old MaterialManagerSettings.con. \"kestrin-cli undo\" puts back the pair as "
              "it was before that save; removing .MaterialManager.kestrin-pending keeps the files as they are. Until "
              "then nothing is saved here\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], test::ErrorBox("ERROR! A save in this folder was cut short and could not be finished: "
                                       "MaterialManagerDefine.con may hold its saved version beside the old "
                                       "MaterialManagerSettings.con.\nNothing was saved. \"kestrin-cli undo\" puts "
                                       "back the pair as it was before that save; removing "
                                       ".MaterialManager.kestrin-pending keeps the files as they are.\n"));
    EXPECT_EQ(PairIn(folder.path()), mixed);
    EXPECT_TRUE(fs::exists(PendingRecordPath(folder.path())));
}

TEST_F(PendingSaveTest, TheRecordIsHiddenAndHoldsNoPathOutsideTheFolder)
{
    KillBetweenTheReplacements(folder.path());
    const std::string record = ReadFile(PendingRecordPath(folder.path()));
    EXPECT_EQ(PendingRecordPath(folder.path()).filename(), ".MaterialManager.kestrin-pending");
    EXPECT_EQ(record.find(folder.path().string()), std::string::npos) << record;
    // Reached through another path to the same folder, the record still holds.
    const fs::path elsewhere = folder.path().parent_path() / (folder.path().filename().string() + "-link");
    fs::create_directory_symlink(folder.path(), elsewhere);
    OpenFolder open(elsewhere);
    EXPECT_EQ(open.FinishPendingSave().kind, Kind::PendingSaveFinished);
    fs::remove(elsewhere);
    EXPECT_EQ(PairIn(folder.path()), newPair);
}

TEST_F(PendingSaveTest, TheDialogFinishesAKilledSaveAtStartWithOneLineOnStandardError)
{
    KillBetweenTheReplacements(folder.path());
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    test::CapturedDiagnostics quiet;
    ::testing::internal::CaptureStderr();
    {
        test::ScriptedDialog scripted;
        EXPECT_TRUE(scripted.window.boxes.empty());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    fs::current_path(previous);
    EXPECT_EQ(said, "kestrin: finished a save that was cut short: MaterialManagerSettings.con replaced with its "
                    "saved version\n");
    EXPECT_EQ(PairIn(folder.path()), newPair);
}

}  // namespace
}  // namespace kestrin
