// A save that meets another program's lock on the folder says so after a
// while, and gives up later as a failed save that changed nothing.
#include "model/save/FolderLock.h"
#include "model/save/MaterialFilesSave.h"
#include "model/OpenFolder.h"
#include "model/save/PendingSave.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kind = Outcome::Kind;

// Holds the folder's lock as another Kestrin's save does, with a FolderLock
// of its own: on POSIX flock on its own open of the folder (a lock of
// another open conflicts, even in one process), on Windows the lock file
// open without sharing.
class OtherProgramsLock {
public:
    explicit OtherProgramsLock(const fs::path& folder) : lock_(std::in_place, folder)
    {
        EXPECT_TRUE(lock_->held());
    }
    void Release() { lock_.reset(); }

private:
    std::optional<FolderLock> lock_;
};

class FolderLockWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFolderLockWaitsForTesting({100ms, 600ms});
        test::CopyExamplesInto(folder.path());
        before = test::FolderEntries(folder.path());
        ASSERT_TRUE(open.Load().done());
        ASSERT_TRUE(open.Copy("Wood", "Locked Out", test::CreateMissing).done());
        open.OnLockWait([this] { ++notices; });
    }
    void TearDown() override { SetFolderLockWaitsForTesting({}); }

    // Saves while another program holds the folder, and lets it go (`letGo`)
    // 300 ms into the save, well inside a wait of 10 s.
    template <typename LetGo>
    Outcome SaveWhileOtherLetsGoAfter300ms(LetGo letGo)
    {
        SetFolderLockWaitsForTesting({100ms, 10s});
        std::thread other([&] {
            std::this_thread::sleep_for(300ms);
            letGo();
        });
        const Outcome saved = open.Save();
        other.join();
        return saved;
    }

    test::TemporaryFolder folder;
    std::vector<std::string> before;
    OpenFolder open{folder.path(), [](std::string_view) {}};
    int notices = 0;
};

TEST_F(FolderLockWaitTest, TheWaitsComeFromOnePlace)
{
    SetFolderLockWaitsForTesting({});
    EXPECT_EQ(CurrentFolderLockWaits().noticeAfter, 1s);
    EXPECT_EQ(CurrentFolderLockWaits().giveUpAfter, 30s);
}

TEST_F(FolderLockWaitTest, ALockHeldTooLongFailsTheSaveAndChangesNothing)
{
    const std::string define = test::ReadFile(folder.path() / kDefineFileName);
    const std::string settings = test::ReadFile(folder.path() / kSettingsFileName);
    OtherProgramsLock other(folder.path());
    const auto start = std::chrono::steady_clock::now();
    const Outcome saved = open.Save();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
    EXPECT_EQ(saved.kind, Kind::WriteFailed);
    EXPECT_EQ(saved.file, kDefineFileName);
    EXPECT_EQ(saved.reason, "another program is still saving in this folder");
    EXPECT_EQ(notices, 1);
    other.Release();  // on Windows its lock file is one of the folder's entries
    EXPECT_EQ(test::ReadFile(folder.path() / kDefineFileName), define);
    EXPECT_EQ(test::ReadFile(folder.path() / kSettingsFileName), settings);
    EXPECT_EQ(test::FolderEntries(folder.path()), before);
}

TEST_F(FolderLockWaitTest, ALockLetGoInTimeIsWaitedFor)
{
    OtherProgramsLock other(folder.path());
    const Outcome saved = SaveWhileOtherLetsGoAfter300ms([&] { other.Release(); });
    EXPECT_TRUE(saved.done());
    EXPECT_EQ(notices, 1);
}

TEST_F(FolderLockWaitTest, AShortWaitSaysNothing)
{
    SetFolderLockWaitsForTesting({5s, 10s});
    OtherProgramsLock other(folder.path());
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        other.Release();
    });
    EXPECT_TRUE(open.Save().done());
    releaser.join();
    EXPECT_EQ(notices, 0);
}

// Another Kestrin's save between its record and its replaces, as it runs
// under its lock: new files complete beside both targets, its record in place.
class OtherProgramsSave {
public:
    explicit OtherProgramsSave(const fs::path& folder) : folder_(folder), lock_(folder)
    {
        for (const char* name : {kDefineFileName, kSettingsFileName}) {
            files_.push_back(std::make_unique<SafeFileWriter>(folder / name));
            EXPECT_TRUE(files_.back()->Open());
            files_.back()->Write(test::ReadFile(folder / name) + "rem saved by the other one\r\n");
            EXPECT_TRUE(files_.back()->Complete());
        }
        const auto waiting = [](const SafeFileWriter& file) {
            return PendingFile{file.newPath(), file.written()};
        };
        std::string reason;
        EXPECT_TRUE(WritePendingSave(folder, {waiting(*files_[0]), waiting(*files_[1])}, reason)) << reason;
    }
    void Finish()
    {
        for (const std::unique_ptr<SafeFileWriter>& file : files_)
            EXPECT_TRUE(file->Replace());
        RemovePendingSave(folder_);
        lock_.Release();
    }

private:
    fs::path folder_;
    OtherProgramsLock lock_;
    std::vector<std::unique_ptr<SafeFileWriter>> files_;
};

// The record of a save under way is that save's, not a file in the way: a
// save here waits for the other one as for its lock, then finds its files.
TEST_F(FolderLockWaitTest, ASaveUnderWayIsWaitedForThoughItsRecordIsThere)
{
    OtherProgramsSave other(folder.path());
    const Outcome saved = SaveWhileOtherLetsGoAfter300ms([&] { other.Finish(); });
    EXPECT_EQ(saved.kind, Kind::ChangedByOthers);
    EXPECT_EQ(saved.file, kDefineFileName);
    EXPECT_EQ(test::FolderEntries(folder.path()), before);
}

}  // namespace
}  // namespace kestrin
