// The folder as a crash would leave it at each replace of a pair save (and
// at the record's removal), taken as a copy while the save runs: the next
// start on that copy leaves the old pair or the new pair and nothing else.
// This needs no way to kill a process, so it runs on every system, the
// Windows replace included.
#include "model/OpenFolder.h"
#include "model/save/PendingSave.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TemporaryFolder;

using test::Pair;
using test::PairIn;

// The folder's files as a crash would leave them. The Windows lock file is
// left out: the system removes it with the program that holds it.
void CopyFolder(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.path().filename() != "MaterialManager.kestrin-lock")
            fs::copy_file(entry.path(), to / entry.path().filename());
    }
}

TEST(PendingSaveSnapshot, AStartAfterACrashAtEachReplaceLeavesTheOldOrTheNewPair)
{
    TemporaryFolder work;
    const fs::path folder = work.path() / "mod";
    fs::create_directories(folder);
    test::CopyExamplesInto(folder);
    const Pair oldPair = PairIn(folder);

    std::vector<std::string> stepNames;
    int taken = 0;
    test::FaultyFileSystem files([&](test::SaveStep step, const fs::path& target) {
        if (step == test::SaveStep::Replace || step == test::SaveStep::Remove) {
            CopyFolder(folder, work.path() / ("crash" + std::to_string(taken++)));
            stepNames.push_back((step == test::SaveStep::Replace ? "replace " : "remove ") +
                                target.filename().string());
        }
        return false;
    });
    {
        OpenFolder open(folder, [](std::string_view) {}, files);
        ASSERT_TRUE(open.Load().done());
        ASSERT_TRUE(open.Copy("Wood", "Crash Copy", test::CreateMissing).done());
        ASSERT_TRUE(open.Save().done());
    }
    const Pair newPair = PairIn(folder);
    ASSERT_NE(newPair, oldPair);
    // The record's replace, the define file's, the settings file's, the record's removal.
    ASSERT_EQ(taken, 4);

    bool sawOld = false;
    bool sawFinished = false;
    for (int crash = 0; crash < taken; ++crash) {
        SCOPED_TRACE("crashed before " + stepNames[static_cast<std::size_t>(crash)]);
        const fs::path copy = work.path() / ("crash" + std::to_string(crash));
        OpenFolder start(copy, [](std::string_view) {});
        const Outcome finished = start.FinishPendingSave();
        start.RemoveSaveLeftovers();
        EXPECT_TRUE(finished.done() || finished.kind == Outcome::Kind::PendingSaveFinished) << finished.text;
        sawFinished |= finished.kind == Outcome::Kind::PendingSaveFinished;
        const Pair after = PairIn(copy);
        sawOld |= after == oldPair;
        EXPECT_TRUE(after == oldPair || after == newPair);
        // New files of a save that had not yet written its record stay until
        // they are ten minutes old, as a running save's would; a record never stays.
        EXPECT_FALSE(fs::exists(PendingRecordPath(copy)));
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawFinished);
}

}  // namespace
}  // namespace kestrin
