// The history a pair save keeps: an entry only for a save that replaced
// something, a store folder per mod folder that a person recognises, and
// records and kept files proven before they are believed.
#include "model/save/HistoryStore.h"
#include "model/save/MaterialFilesSave.h"
#include "model/OpenFolder.h"
#include "model/disk/SafeFileWriter.h"
#include "model/save/SaveHistory.h"
#include "faces/HistoryEnvironment.h"
#include "script/ByteHasher.h"
#include "tests/TestSupport.h"
#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ScratchFolder;
using test::TemporaryFolder;

// A face's start: the history's settings read from the environment.
void KeepHistory(OpenFolder& folder)
{
    folder.DescribeSaves(ReadHistorySettings(), "test", {});
}

// Points the history at a store of its own for one test.
class ScratchStore {
public:
    ScratchStore() : previous_(std::getenv("KESTRIN_HISTORY_DIR") ? std::getenv("KESTRIN_HISTORY_DIR") : "")
    {
        setenv("KESTRIN_HISTORY_DIR", folder_.path().c_str(), 1);
    }
    ~ScratchStore() { setenv("KESTRIN_HISTORY_DIR", previous_.c_str(), 1); }
    std::size_t EntriesOf(const std::filesystem::path& folder) const
    {
        return ReadHistory(*HistoryFolderFor(ReadHistorySettings(), folder)).size();
    }
    // Every folder in the store's folder for `folder`, listed or not.
    std::size_t FoldersOf(const std::filesystem::path& folder) const
    {
        std::error_code error;
        const std::filesystem::directory_iterator it(*HistoryFolderFor(ReadHistorySettings(), folder), error);
        return error ? 0 : static_cast<std::size_t>(std::distance(it, std::filesystem::directory_iterator()));
    }

private:
    std::string previous_;
    TemporaryFolder folder_;
};

// A set on the example files whose save fails at the replace of `file`.
Outcome SaveFailingAt(const char* file)
{
    test::CopyExamplesInto(".");
    test::FaultyFileSystem files([file](test::SaveStep step, const std::filesystem::path& target) {
        return step == test::SaveStep::Replace && target.filename() == file;
    });
    OpenFolder folder(".", [](std::string_view) {}, files);
    KeepHistory(folder);
    EXPECT_TRUE(folder.Load().done());
    EXPECT_TRUE(folder.SetProperty("Glass", "friction", "0.5").done());
    return folder.Save();
}

TEST(History, FailedSaveKeepsAnEntryOnlyOnceTheDefineFileWasReplaced)
{
    struct Case {
        const char* failingFile;
        std::size_t entries;
    };
    for (const Case c : {Case{kDefineFileName, 0}, Case{kSettingsFileName, 1}}) {
        ScratchFolder scratch;
        ScratchStore store;
        CapturedDiagnostics quiet;
        EXPECT_FALSE(SaveFailingAt(c.failingFile).done());
        EXPECT_EQ(store.EntriesOf("."), c.entries) << c.failingFile;
    }
}

std::uint64_t ByteHash(const std::string& bytes)
{
    ByteHasher hasher;
    hasher.Update(bytes.data(), bytes.size());
    return hasher.Digest();
}

// A set on the example files, saved in a child process that is killed at
// the replace of `file`, as a crash or a kill -9 would stop it.
void SaveKilledAt(const char* file)
{
    test::CopyExamplesInto(".");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::FaultyFileSystem files([file](test::SaveStep step, const std::filesystem::path& target) {
            if (step == test::SaveStep::Replace && target.filename() == file)
                _exit(0);
            return false;
        });
        OpenFolder folder(".", [](std::string_view) {}, files);
        KeepHistory(folder);
        if (!folder.Load().done() || !folder.SetProperty("Glass", "friction", "0.5").done())
            _exit(2);
        folder.Save();
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// What a start that may save does first.
void StartThatMaySave()
{
    OpenFolder folder(".", [](std::string_view) {});
    KeepHistory(folder);
    folder.FinishPendingSave();
    folder.RemoveSaveLeftovers();
}

TEST(History, KilledSaveIsListedOnlyOnceItsFirstReplaceHappened)
{
    struct Case {
        const char* killedAt;
        std::size_t listed;
    };
    for (const Case c : {Case{kDefineFileName, 0}, Case{kSettingsFileName, 1}}) {
        ScratchFolder scratch;
        ScratchStore store;
        CapturedDiagnostics quiet;
        const std::string define = test::ReadFile(KESTRIN_EXAMPLES_DIR "/" + std::string(kDefineFileName));
        SaveKilledAt(c.killedAt);
        EXPECT_EQ(store.EntriesOf("."), c.listed) << c.killedAt;
        StartThatMaySave();
        EXPECT_EQ(store.EntriesOf("."), c.listed) << c.killedAt;
        EXPECT_EQ(store.FoldersOf("."), c.listed) << c.killedAt << ": an entry in making was left";
        if (c.listed == 0) {
            EXPECT_EQ(test::ReadFile(kDefineFileName), define);
        }
    }
}

// An entry in making that a save killed right after its first replace, before
// the entry took its name: the next start lists it when the files show the
// replace, and removes it when they do not.
TEST(History, StartSettlesAnEntryInMakingByWhatTheFilesHold)
{
    for (const bool defineReplaced : {false, true}) {
        ScratchFolder scratch;
        ScratchStore store;
        test::CopyExamplesInto(".");
        const std::string newDefine = test::ReadFile(kDefineFileName) + "Material.friction 0.5\r\n";
        PairStates states;
        states.defineBefore = *HashFile(kDefineFileName);
        states.settingsBefore = states.settingsAfter = *HashFile(kSettingsFileName);
        states.defineAfter = {newDefine.size(), ByteHash(newDefine)};
        ASSERT_TRUE(KeepReplacedPair(SaveHistory{ReadHistorySettings(), "test", "set", {}}, ".", states));
        EXPECT_EQ(store.EntriesOf("."), 0u);
        if (defineReplaced)
            test::WriteFile(kDefineFileName, newDefine);
        StartThatMaySave();
        EXPECT_EQ(store.EntriesOf("."), defineReplaced ? 1u : 0u);
        EXPECT_EQ(store.FoldersOf("."), defineReplaced ? 1u : 0u);
    }
}

// After a save that stopped between its replaces, the settings file in the
// folder is still the file the entry kept; writing it in place changes the
// entry too, and the entry is no longer what its record says.
TEST(History, KeptFileChangedThroughAnotherNameIsRefused)
{
    ScratchFolder scratch;
    ScratchStore store;
    CapturedDiagnostics quiet;
    EXPECT_FALSE(SaveFailingAt(kSettingsFileName).done());
    const std::vector<HistoryEntry> entries = ReadHistory(*HistoryFolderFor(ReadHistorySettings(), "."));
    ASSERT_EQ(entries.size(), 1u);
    KeptPair kept;
    std::string problem;
    EXPECT_TRUE(ReadKeptPair(entries[0], kept, problem)) << problem;
    {
        std::fstream inPlace(kSettingsFileName, std::ios::in | std::ios::out | std::ios::binary);
        inPlace.write("X", 1);
    }
    EXPECT_FALSE(ReadKeptPair(entries[0], kept, problem));
    EXPECT_EQ(problem, std::string(kSettingsFileName) + ": not the bytes its record names");
}

// A set on the example files, saved with history. The entry holds hard
// links to the replaced files, or copies when those had a second name.
HistoryEntry SavedSetEntry(bool copies)
{
    test::CopyExamplesInto(".");
    if (copies) {
        std::filesystem::create_hard_link(kDefineFileName, "define-second-name");
        std::filesystem::create_hard_link(kSettingsFileName, "settings-second-name");
    }
    OpenFolder folder(".", [](std::string_view) {});
    KeepHistory(folder);
    EXPECT_TRUE(folder.Load().done());
    EXPECT_TRUE(folder.SetProperty("Glass", "friction", "0.5").done());
    EXPECT_TRUE(folder.Save().done());
    const std::vector<HistoryEntry> entries = ReadHistory(*HistoryFolderFor(ReadHistorySettings(), "."));
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? HistoryEntry{} : entries[0];
}

// An undo copies the kept files as they stand and proves them by the hash of
// what it wrote: a kept file changed in place after its record was written
// (same size, other bytes) is refused, naming it, before any other refusal,
// and the folder keeps its files; an intact entry, of links or of copies, is
// put back.
TEST(History, RestoreProvesTheKeptFilesByWhatItWrote)
{
    struct Case {
        bool copies;
        const char* damaged;  // the kept file changed in place, or nullptr
        bool readOnlyTarget;  // a refusal that comes before the writing
    };
    const Case cases[] = {
        {false, nullptr, false},          {true, nullptr, false},
        {false, kDefineFileName, false},  {true, kSettingsFileName, false},
        {false, kSettingsFileName, true}, {true, kDefineFileName, true},
    };
    const std::string examples = KESTRIN_EXAMPLES_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.copies ? "copies" : "links") + ", damaged " + (c.damaged ? c.damaged : "none") +
                     (c.readOnlyTarget ? ", read-only target" : ""));
        ScratchFolder scratch;
        ScratchStore store;
        const HistoryEntry entry = SavedSetEntry(c.copies);
        if (c.damaged) {
            std::fstream inPlace(entry.place / c.damaged, std::ios::in | std::ios::out | std::ios::binary);
            inPlace.write("X", 1);
        }
        if (c.readOnlyTarget)
            std::filesystem::permissions(kDefineFileName, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        const std::string define = test::ReadFile(kDefineFileName);
        const std::string settings = test::ReadFile(kSettingsFileName);
        const std::vector<std::string> names = test::FolderEntries(".");

        OpenFolder folder(".", [](std::string_view) {});
        KeepHistory(folder);
        ASSERT_TRUE(folder.Load().done());
        KeptFiles kept;
        std::string problem;
        ASSERT_TRUE(OpenKeptFiles(entry, kept, problem)) << problem;
        const Outcome restored = folder.Restore(entry, kept);

        if (!c.damaged) {
            EXPECT_TRUE(restored.done()) << restored.reason;
            EXPECT_EQ(test::ReadFile(kDefineFileName), test::ReadFile(examples + "/" + kDefineFileName));
            EXPECT_EQ(test::ReadFile(kSettingsFileName), test::ReadFile(examples + "/" + kSettingsFileName));
            continue;
        }
        EXPECT_EQ(restored.kind, Outcome::Kind::KeptFileDamaged);
        EXPECT_EQ(restored.file, c.damaged);
        EXPECT_EQ(test::ReadFile(kDefineFileName), define);
        EXPECT_EQ(test::ReadFile(kSettingsFileName), settings);
        EXPECT_EQ(test::FolderEntries("."), names);
        EXPECT_EQ(store.EntriesOf("."), 1u);
    }
}

HistoryEntry SampleEntry()
{
    HistoryEntry entry;
    entry.time = 1797411976433347327;
    entry.program = "kestrin-cli";
    entry.operation = "copy \"Glass\" -> \"Glass Thick\"";
    entry.defineBefore = {1234, 0x0123456789abcdefull};
    entry.settingsBefore = {0, 0};
    entry.defineAfter = {18446744073709551615ull, 0xffffffffffffffffull};
    entry.settingsAfter = {99, 0xa};
    return entry;
}

TEST(HistoryRecord, ReadsBackWhatItWrites)
{
    const std::string text = HistoryRecordText(SampleEntry());
    EXPECT_EQ(text, "time 1797411976433347327\nprogram kestrin-cli\noperation copy \"Glass\" -> \"Glass Thick\"\n"
                    "define-before 1234 0123456789abcdef\nsettings-before 0 0000000000000000\n"
                    "define-after 18446744073709551615 ffffffffffffffff\nsettings-after 99 000000000000000a\n");
    const std::optional<HistoryEntry> read = ParseHistoryRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(HistoryRecordText(*read), text);
    EXPECT_EQ(read->defineAfter, SampleEntry().defineAfter);
}

TEST(HistoryRecord, WritesEveryOperationAsOneLineThatReadsBack)
{
    HistoryEntry entry = SampleEntry();
    entry.operation = "set \"Glass\" name A\r\nB" + std::string(5000, 'x');
    const std::string text = HistoryRecordText(entry);
    EXPECT_LE(text.size(), kHistoryRecordSizeLimit);
    const std::optional<HistoryEntry> read = ParseHistoryRecord(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->operation.size(), kHistoryRecordTextLimit);
    EXPECT_TRUE(read->operation.starts_with("set \"Glass\" name A  Bxxx"));
}

TEST(HistoryRecord, RefusesAnythingButItsExactFormat)
{
    const std::string good = HistoryRecordText(SampleEntry());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no last line end", good.substr(0, good.size() - 1)},
        {"a line more", good + "extra 1\n"},
        {"a blank line more", good + "\n"},
        {"bytes before", " " + good},
        {"CR LF line ends", replaced("\nprogram", "\r\nprogram")},
        {"a line missing", replaced("program kestrin-cli\n", "")},
        {"lines swapped", replaced("program kestrin-cli\noperation", "operation kestrin-cli\nprogram")},
        {"a key without its blank", replaced("\nprogram kestrin-cli", "\nprogramkestrin-cli")},
        {"an unknown key", replaced("settings-after", "settings-later")},
        {"a negative time", replaced("time 1", "time -1")},
        {"a signed time", replaced("time 1", "time +1")},
        {"a time with a leading zero", replaced("time 1", "time 01")},
        {"a time too large", replaced("time 1797411976433347327", "time 9223372036854775808")},
        {"a size with a leading zero", replaced("define-before 1234", "define-before 01234")},
        {"a size too large", replaced("18446744073709551615", "18446744073709551616")},
        {"a size in hex", replaced("define-before 1234", "define-before 0x12")},
        {"a hash in capitals", replaced("0123456789abcdef", "0123456789ABCDEF")},
        {"a short hash", replaced("0123456789abcdef", "123456789abcdef")},
        {"a long hash", replaced("0123456789abcdef", "00123456789abcdef")},
        {"two blanks", replaced("define-before 1234 ", "define-before 1234  ")},
        {"a hash missing", replaced("settings-after 99 000000000000000a", "settings-after 99")},
        {"a CR in the operation", replaced("Glass Thick", "Glass\rThick")},
        {"an operation too long", replaced("Glass Thick", std::string(kHistoryRecordTextLimit, 'x'))},
        {"too long", good + std::string(kHistoryRecordSizeLimit, 'x')},
        {"a zero byte", replaced("time 1", std::string("time \0" "1", 7))},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(ParseHistoryRecord(text)) << what;
}

// Only folders with the store's own names and a record that proves true are
// listed; nothing is read through a link.
TEST(History, ListsOnlyEntriesItsNamesAndRecordsProve)
{
    ScratchFolder scratch;
    ScratchStore store;
    CapturedDiagnostics quiet;
    test::CopyExamplesInto(".");
    OpenFolder folder(".", [](std::string_view) {});
    KeepHistory(folder);
    ASSERT_TRUE(folder.Load().done());
    ASSERT_TRUE(folder.SetProperty("Glass", "friction", "0.5").done());
    ASSERT_TRUE(folder.Save().done());
    const std::filesystem::path history = *HistoryFolderFor(ReadHistorySettings(), ".");
    const std::vector<HistoryEntry> entries = ReadHistory(history);
    ASSERT_EQ(entries.size(), 1u);
    const std::filesystem::path good = entries[0].place;
    const std::string name = good.filename().string();
    std::filesystem::create_directory_symlink(good, history / std::to_string(entries[0].time + 1));
    std::filesystem::copy(good, history / ("0" + name));
    std::filesystem::copy(good, history / std::to_string(entries[0].time + 2));  // the record names another time
    std::filesystem::copy(good, history / ("+" + name.substr(1)));
    const std::filesystem::path linkedRecord = history / std::to_string(entries[0].time + 3);
    std::filesystem::create_directory(linkedRecord);
    std::filesystem::create_symlink(good / "record", linkedRecord / "record");
    ASSERT_EQ(ReadHistory(history).size(), 1u);
    EXPECT_EQ(ReadHistory(history)[0].place, good);
}

TEST(History, StoreFolderIsNamedFromThePathAndKeepsPathsApart)
{
    ScratchStore store;
    const std::filesystem::path one = *HistoryFolderFor(ReadHistorySettings(), "/mods/desert_b/x");
    const std::filesystem::path two = *HistoryFolderFor(ReadHistorySettings(), "/mods/desert/b_x");
    EXPECT_TRUE(one.filename().string().starts_with("mods_desert_b_x-")) << one;
    EXPECT_TRUE(two.filename().string().starts_with("mods_desert_b_x-")) << two;
    EXPECT_NE(one, two);
    EXPECT_EQ(*HistoryFolderFor(ReadHistorySettings(), "/mods/desert/b_x/"), two);
}

TEST(History, OffKeepsNothing)
{
    setenv("KESTRIN_HISTORY", "off", 1);
    EXPECT_FALSE(HistoryFolderFor(ReadHistorySettings(), "/mods"));
    unsetenv("KESTRIN_HISTORY");
}

}  // namespace
}  // namespace kestrin
