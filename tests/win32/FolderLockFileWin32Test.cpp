// The folder's lock file on Windows is Kestrin's own: anything else in its
// place refuses a save at once, naming the file and what is there, and is
// left as it is; a plain file that nobody holds is a lock file left behind.
#include "faces/OutcomeTexts.h"
#include "model/OpenFolder.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kLockFileName[] = "MaterialManager.kestrin-lock";

// A folder of the example files with a copy made, ready to save.
struct FolderToSave {
    FolderToSave()
    {
        test::CopyExamplesInto(folder.path());
        EXPECT_TRUE(open.Load().done());
        EXPECT_TRUE(open.Copy("Wood", "Oak", test::CreateMissing).done());
    }
    fs::path lockPath() const { return folder.path() / kLockFileName; }

    test::TemporaryFolder folder;
    OpenFolder open{folder.path(), [](std::string_view) {}};
};

TEST(FolderLockFile, SomethingElseInItsPlaceRefusesTheSaveAtOnceAndStays)
{
    test::TemporaryFolder outside;
    const fs::path victim = outside.path() / "victim.txt";
    test::WriteFile(victim, "the user's\r\n");
    struct Case {
        const char* what;
        std::function<bool(const fs::path& lock)> put;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& lock) { return fs::create_directory(lock); }},
        {"a read-only file",
         [](const fs::path& lock) {
             test::WriteFile(lock, "left\r\n");
             return SetFileAttributesW(lock.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
         }},
        {"a file with another name elsewhere (a hard link)",
         [&victim](const fs::path& lock) { return CreateHardLinkW(lock.c_str(), victim.c_str(), nullptr) != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderToSave save;
        ASSERT_TRUE(c.put(save.lockPath()));
        const std::string define = test::ReadFile(save.folder.path() / kDefineFileName);
        const std::string settings = test::ReadFile(save.folder.path() / kSettingsFileName);
        const std::vector<std::string> entries = test::FolderEntries(save.folder.path());

        const auto start = std::chrono::steady_clock::now();
        const Outcome saved = save.open.Save();  // with the full waits: 30 s before giving up on a holder
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

        EXPECT_EQ(saved.kind, Outcome::Kind::WriteFailed);
        EXPECT_EQ(FailureReasonLine(saved),
                  std::string(kLockFileName) + ": " + c.what + " is in the place of Kestrin's lock file");
        EXPECT_EQ(OutcomeBoxText(saved), "ERROR! Unable to save material define file!\n");
        EXPECT_EQ(test::FolderEntries(save.folder.path()), entries);
        EXPECT_EQ(test::ReadFile(save.folder.path() / kDefineFileName), define);
        EXPECT_EQ(test::ReadFile(save.folder.path() / kSettingsFileName), settings);
        EXPECT_EQ(test::ReadFile(victim), "the user's\r\n");
        SetFileAttributesW(save.lockPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST(FolderLockFile, APlainFileThatNobodyHoldsIsALockFileLeftBehind)
{
    FolderToSave save;
    test::WriteFile(save.lockPath(), "shipped with the folder\r\n");
    EXPECT_TRUE(save.open.Save().done());
    EXPECT_FALSE(fs::exists(save.lockPath()));
    EXPECT_NE(test::ReadFile(save.folder.path() / kDefineFileName).find("\"Oak\""), std::string::npos);
}

}  // namespace
}  // namespace kestrin
