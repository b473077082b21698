#include "model/MaterialDatabase.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

const char kHeader[] = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";

// Materials with ids 1, 2, 1 (a duplicate) and 7, all without cells.
MaterialDatabase TableWithIds(std::initializer_list<int> ids)
{
    MaterialDatabase database;
    for (const int id : ids) {
        Material& material = database.materials.emplace_back();
        material.id = id;
        material.properties.SetValue("active", std::to_string(id));
    }
    return database;
}

const std::string kMessySettings =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n"
    "MaterialManager.friction 9\r\n"
    "materialmanager.CREATECELL 1 2 extra\r\n"
    "MaterialManager.friction 0.5\r\n"
    "MaterialManager. bare\n"
    "MaterialManager.createCell 99 1\n"
    "MaterialManager.lost 1\n"
    "MaterialManager.createCell 2 5\r"
    "MaterialManager.sound\ta  b\r"
    "Lonely\r\n"
    "MaterialManager.createCell\r\n"
    "MaterialManager.damage 3 \r\n"
    "   MaterialManager.createCell 1 2\r\n"
    "MaterialManager.friction 0.7\r\n"
    "MaterialManager.createCell 7 1\r\n"
    "MaterialManager.x y";

const std::string kMessySettingsSaved = std::string(kHeader) +
    "MaterialManager.CREATECELL 1 2\r\n"
    "MaterialManager.friction 0.5\r\n"
    "MaterialManager. bare\r\n"
    "MaterialManager.createCell 1 2\r\n"
    "MaterialManager.friction 0.7\r\n"
    "MaterialManager.createCell 2 5\r\n"
    "MaterialManager.sound a  b\r\n"
    "MaterialManager.damage 3\r\n"
    "MaterialManager.createCell 7 1\r\n"
    "MaterialManager.x y\r\n";

TEST(SettingsFile, LoadAttachesCellsByOwnerIdAndSaveWritesThemGrouped)
{
    ScratchFolder folder;
    WriteFile(kSettingsFileName, kMessySettings);
    MaterialDatabase database = TableWithIds({1, 2, 1, 7});
    CapturedDiagnostics diagnostics;
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    EXPECT_EQ(diagnostics.text(), "");

    const auto& first = database.materials[0].cells;
    ASSERT_EQ(first.size(), 1u);  // the reopened cell is merged
    EXPECT_EQ(first[0].partnerId, 2);
    EXPECT_EQ(first[0].properties.size(), 5u);
    EXPECT_EQ(database.materials[1].cells.at(0).partnerId, 5);  // a partner that no material has
    EXPECT_TRUE(database.materials[2].cells.empty());          // duplicate id: the first one gets the cells
    EXPECT_EQ(database.materials[3].cells.size(), 1u);

    ASSERT_EQ(database.SaveSettings(kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName), kMessySettingsSaved);
    EXPECT_EQ(*first[0].properties.GetValue("createcell"), "1 2");

    MaterialDatabase reloaded = TableWithIds({1, 2, 1, 7});
    ASSERT_EQ(reloaded.LoadSettings(kSettingsFileName), 0);
    ASSERT_EQ(reloaded.SaveSettings("again.con"), 0);
    EXPECT_EQ(ReadFile("again.con"), kMessySettingsSaved);
}

TEST(SettingsFile, CreateCellWithTwoTokensStopsTheLoadKeepingEarlierCells)
{
    ScratchFolder folder;
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 1 2\r\nMaterialManager.a 1\r\n"
              "MaterialManager.createCell 3\r\nMaterialManager.createCell 2 1\r\n");
    MaterialDatabase database = TableWithIds({1, 2});
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! not enough arguments (3) on .createCell setting\n");
    EXPECT_EQ(database.materials[0].cells.size(), 1u);
    EXPECT_TRUE(database.materials[1].cells.empty());
}

TEST(SettingsFile, ReaderFailureChangesNoMaterial)
{
    ScratchFolder folder;
    WriteFile(kSettingsFileName, "MaterialManager.createCell 1 2\r\nMaterialManager.a " + std::string(500, 'v'));
    MaterialDatabase database = TableWithIds({1});
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_TRUE(database.materials[0].cells.empty());
    EXPECT_EQ(diagnostics.text(),
              "ERROR! Line length > 500!\n ERROR! Unable to parse file: MaterialManagerSettings.con\n");
}

TEST(SettingsFile, SaveWithoutCellsWritesTheHeaderAndPutsCurrentIdsIntoCells)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithIds({4});
    ASSERT_EQ(database.SaveSettings("empty.con"), 0);
    EXPECT_EQ(ReadFile("empty.con"), kHeader);
    ASSERT_EQ(database.LoadSettings("empty.con"), 0);
    EXPECT_TRUE(database.materials[0].cells.empty());

    // A cell without a createCell property gets one at its end; a stale one is corrected.
    MaterialCell& bare = database.materials[0].FindOrAddCell(8);
    bare.properties.SetValue("friction", "1", true);
    MaterialCell& stale = database.materials[0].FindOrAddCell(9);
    stale.properties.SetValue("createCell", "1 2", true);
    ASSERT_EQ(database.SaveSettings("cells.con"), 0);
    EXPECT_EQ(ReadFile("cells.con"), std::string(kHeader) +
                                         "MaterialManager.friction 1\r\n"
                                         "MaterialManager.createCell 4 8\r\n"
                                         "MaterialManager.createCell 4 9\r\n");
}

TEST(SettingsFile, ExamplesRoundTripToTheSameBytes)
{
    const std::string examples = KESTRIN_EXAMPLES_DIR;
    ScratchFolder folder;
    WriteFile(kDefineFileName, ReadFile(examples + "/" + kDefineFileName));
    const std::string original = ReadFile(examples + "/" + kSettingsFileName);
    WriteFile(kSettingsFileName, original);
    CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    ASSERT_EQ(database.SaveSettings(kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName), original);
}

}  // namespace
}  // namespace kestrin
