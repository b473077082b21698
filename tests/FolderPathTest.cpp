// The model works on the files of a folder given as a path: loads, saves,
// the save's lock and its clean-up reach that folder, and nothing touches the
// working directory, which holds a different pair of files that a load or save
// gone astray would read or replace.
#include "model/save/MaterialFilesSave.h"
#include "model/OpenFolder.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

const std::string kDecoyDefine = "Material.active 0\r\nMaterial.name \"Decoy\"\r\n";
const std::string kDecoySettings = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n";

// A killed save's new file of the define file, as the writer names it here.
#if defined(_WIN32)
constexpr char kLeftover[] = "MaterialManagerDefine.con.kestrin-4242-0.tmp";
#else
constexpr char kLeftover[] = ".MaterialManagerDefine.con.kestrin-a1B2c3";
#endif

class FolderPath : public ::testing::Test {
protected:
    FolderPath()
    {
        WriteFile(kDefineFileName, kDecoyDefine);
        WriteFile(kSettingsFileName, kDecoySettings);
        fs::create_directory(folder);
        test::CopyExamplesInto(folder);
    }

    void ExpectWorkingDirectoryUntouched() const
    {
        EXPECT_EQ(fs::current_path(), here.path());
        EXPECT_EQ(test::FolderEntries(here.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
        EXPECT_EQ(ReadFile(here.path() / kDefineFileName), kDecoyDefine);
        EXPECT_EQ(ReadFile(here.path() / kSettingsFileName), kDecoySettings);
    }

    test::ScratchFolder here;
    test::TemporaryFolder elsewhere;
    // Letters outside Latin, and a blank: bytes passed on unchanged on POSIX,
    // only the wide calls reach it on Windows.
    const fs::path folder = elsewhere.path() / fs::path(u8"mod \u03a5\u03bb\u03b9\u03ba\u03ac");
    const fs::path define = folder / kDefineFileName;
    const fs::path settings = folder / kSettingsFileName;
};

TEST_F(FolderPath, LoadsCopiesAndSavesTheFolderNotTheWorkingDirectory)
{
    test::CapturedDiagnostics diagnostics;
    OpenFolder open(folder);
    open.RemoveSaveLeftovers();
    ASSERT_TRUE(open.Load().done());
    ASSERT_TRUE(open.Copy("Wood", "Oak", test::CreateMissing).done());
    ASSERT_TRUE(open.PlanSave().done());
    ASSERT_TRUE(open.Save().done());

    MaterialDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDefinitions(define), 0);
    ASSERT_EQ(reloaded.LoadSettings(settings), 0);
    ASSERT_NE(reloaded.FindMaterialByName("Oak"), nullptr);
    EXPECT_FALSE(reloaded.FindMaterialByName("Oak")->cells.empty());
    EXPECT_EQ(reloaded.FindMaterialByName("Decoy"), nullptr);
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    ExpectWorkingDirectoryUntouched();
}

// A failure's line names the file alone, as it did when callers passed bare
// names: the folder in front of it never shows.
TEST_F(FolderPath, FailuresNameTheFileWithoutItsFolder)
{
    const fs::path missingFolder = folder / "missing";
    const struct {
        const char* what;
        std::function<int(MaterialDatabase&)> run;
        const char* line;
    } cases[] = {
        {"load define", [&](MaterialDatabase& db) { return db.LoadDefinitions(folder / "absent.con"); },
         " ERROR! Unable to parse file: absent.con\n"},
        {"load settings", [&](MaterialDatabase& db) { return db.LoadSettings(folder / "absent.con"); },
         " ERROR! Unable to parse file: absent.con\n"},
        {"save define", [&](MaterialDatabase& db) { return test::SaveDefinitions(db, missingFolder / kDefineFileName); },
         "ERROR! Unable to write to file: MaterialManagerDefine.con\n"},
        {"save settings", [&](MaterialDatabase& db) { return test::SaveSettings(db, missingFolder / kSettingsFileName); },
         "ERROR! Unable to write to file: MaterialManagerSettings.con\n"},
        {"save both", [&](MaterialDatabase& db) {
             FileFingerprint unknown;
             return SaveMaterialFiles(missingFolder, db, unknown, unknown).done() ? 0 : -1;
         },
         "ERROR! Unable to write to file: MaterialManagerDefine.con\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MaterialDatabase database;
        test::CapturedDiagnostics diagnostics;
        EXPECT_EQ(c.run(database), -1);
        EXPECT_EQ(diagnostics.text(), c.line);
    }
    ExpectWorkingDirectoryUntouched();
}

TEST_F(FolderPath, RemovesLeftoversInTheFolderAndNowhereElse)
{
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(11);
    for (const fs::path& place : {folder, here.path()}) {
        WriteFile(place / kLeftover, "unfinished");
        fs::last_write_time(place / kLeftover, old);
    }
    RemoveSaveLeftovers(folder, HistorySettings{});
    EXPECT_EQ(test::FolderEntries(folder), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    EXPECT_TRUE(fs::exists(here.path() / kLeftover));
}

}  // namespace
}  // namespace kestrin
