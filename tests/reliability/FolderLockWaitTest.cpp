// A save that meets another program's lock on the folder says so after a
// while, and gives up later as a failed save that changed nothing.
#include "model/FolderLock.h"
#include "model/OpenFolder.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(open.Copy("Wood", "Locked Out", true).done());
        open.OnLockWait([this] { ++notices; });
    }
    void TearDown() override { SetFolderLockWaitsForTesting({}); }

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
    SetFolderLockWaitsForTesting({100ms, 10s});
    OtherProgramsLock other(folder.path());
    std::thread releaser([&] {
        std::this_thread::sleep_for(300ms);
        other.Release();
    });
    const Outcome saved = open.Save();
    releaser.join();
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

}  // namespace
}  // namespace kestrin
