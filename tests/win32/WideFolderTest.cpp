// A mod folder whose name Windows' ANSI code page cannot spell (Greek and
// CJK letters): the save's clean-up, the load, the lock and the save reach it
// through the wide calls, without the working directory moving there.
#include "model/save/FolderLock.h"
#include "model/save/MaterialFilesSave.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;

TEST(WideFolder, CleansUpLoadsLocksAndSavesWithoutEnteringIt)
{
    test::TemporaryFolder temporary;
    const fs::path folder = temporary.path() / L"\u03a5\u03bb\u03b9\u03ba\u03ac \u6750\u8cea";
    ASSERT_TRUE(fs::create_directory(folder));
    test::CopyExamplesInto(folder);
    const fs::path workingDirectory = fs::current_path();

    const fs::path stale = folder / L"MaterialManagerDefine.con.kestrin-4242-0.tmp";
    const fs::path fresh = folder / L"MaterialManagerSettings.con.kestrin-4242-1.tmp";
    test::WriteFile(stale, "unfinished");
    test::WriteFile(fresh, "unfinished");
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    RemoveSaveLeftovers(folder, HistorySettings{});
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    fs::remove(fresh);

    test::CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    FileFingerprint define;
    FileFingerprint settings;
    ASSERT_EQ(database.LoadDefinitions(folder / kDefineFileName, &define), 0);
    ASSERT_EQ(database.LoadSettings(folder / kSettingsFileName, &settings), 0);
    ASSERT_TRUE(database.CopyMaterial("Wood", "Glass").done());

    // The save waits while another holds the folder's lock.
    const std::string oldDefine = test::ReadFile(folder / kDefineFileName);
    Outcome outcome;
    std::thread save;
    {
        const FolderLock lock(folder);
        ASSERT_TRUE(lock.held());
        save = std::thread([&] { outcome = SaveMaterialFiles(folder, database, define, settings); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(test::ReadFile(folder / kDefineFileName), oldDefine);
    }
    save.join();
    ASSERT_TRUE(outcome.done());
    MaterialDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDefinitions(folder / kDefineFileName), 0);
    ASSERT_EQ(reloaded.LoadSettings(folder / kSettingsFileName), 0);
    EXPECT_EQ(reloaded.FindMaterialByName("Glass")->cells.size(), database.FindMaterialByName("Glass")->cells.size());
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    EXPECT_EQ(fs::current_path(), workingDirectory);
}

}  // namespace
}  // namespace kestrin
