// How long loaded texts live: a material or list copied out of its table
// owns its texts, a copy of the table shares the table's, and a settings load
// that stops early keeps the texts of what it applied. The sanitizer build
// reports any read of a text released too early.
#include "model/table/MaterialDatabase.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ReplaceFile;
using test::ScratchFolder;
using test::WriteFile;

const std::string kDefine = "Material.active 1\r\nMaterial.name \"Stone\"\r\nMaterial.friction 0.9\r\n\r\n"
                            "Material.active 2\r\nMaterial.name \"Wood\"\r\n\r\n";
const std::string kSettings = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n"
                              "MaterialManager.createCell 1 2\r\nMaterialManager.sound s_stone_wood\r\n"
                              "MaterialManager.createCell 2 1\r\nMaterialManager.sound s_wood_stone\r\n";

std::unique_ptr<MaterialDatabase> LoadedTable(const std::string& define, const std::string& settings)
{
    WriteFile(kDefineFileName, define);
    WriteFile(kSettingsFileName, settings);
    auto table = std::make_unique<MaterialDatabase>();
    CapturedDiagnostics quiet;
    EXPECT_EQ(table->LoadDefinitions(kDefineFileName), 0);
    EXPECT_EQ(table->LoadSettings(kSettingsFileName), 0);
    return table;
}

TEST(LoadedTextLifetime, CopiesOutOfATableOutliveIt)
{
    ScratchFolder folder;
    auto table = LoadedTable(kDefine, kSettings);
    const Material stone = table->Materials()[0];
    Material wood;
    wood = table->Materials()[1];
    const MaterialCell cell = table->Materials()[1].cells.at(0);
    PropertyList list;
    list = table->Materials()[0].properties;
    table.reset();

    EXPECT_EQ(stone.Name(), "Stone");
    EXPECT_EQ(stone.properties.GetValue("friction"), "0.9");
    EXPECT_EQ(stone.cells.at(0).properties.GetValue("sound"), "s_stone_wood");
    EXPECT_EQ(wood.Name(), "Wood");
    EXPECT_EQ(cell.properties.GetValue("sound"), "s_wood_stone");
    EXPECT_EQ(list[2].value, "0.9");
}

// A dry run keeps the table as it was loaded while the original changes; it
// must read and save the same after the original loaded other files and went.
TEST(LoadedTextLifetime, ACopyOfTheTableKeepsItsTextsThroughTheOriginalsReloads)
{
    ScratchFolder folder;
    auto table = LoadedTable(kDefine, kSettings);
    ASSERT_EQ(test::SaveDefinitions(*table, "define.expected"), 0);
    ASSERT_EQ(test::SaveSettings(*table, "settings.expected"), 0);
    const MaterialDatabase before(*table);
    MaterialDatabase assigned;
    assigned = *table;

    ReplaceFile(kDefineFileName, "Material.active 5\r\nMaterial.name \"Glass\"\r\n");
    ReplaceFile(kSettingsFileName, "MaterialManager.createCell 5 5\r\nMaterialManager.sound s_glass\r\n");
    CapturedDiagnostics quiet;
    for (int reload = 0; reload < 3; ++reload) {
        ASSERT_EQ(table->LoadDefinitions(kDefineFileName), 0);
        ASSERT_EQ(table->LoadSettings(kSettingsFileName), 0);
    }
    EXPECT_EQ(table->Materials().at(0).cells.at(0).properties.GetValue("sound"), "s_glass");
    table.reset();

    for (MaterialDatabase copy : {before, assigned}) {
        EXPECT_EQ(copy.FindMaterialByName("wood")->cells.at(0).properties.GetValue("sound"), "s_wood_stone");
        ASSERT_EQ(test::SaveDefinitions(copy, "define.con"), 0);
        ASSERT_EQ(test::SaveSettings(copy, "settings.con"), 0);
        EXPECT_EQ(ReadFile("define.con"), ReadFile("define.expected"));
        EXPECT_EQ(ReadFile("settings.con"), ReadFile("settings.expected"));
    }
}

// A createCell line without a partner stops the load but keeps what came
// before it, and so the texts those cells view.
TEST(LoadedTextLifetime, ASettingsLoadThatStopsKeepsTheTextsOfWhatItApplied)
{
    ScratchFolder folder;
    auto table = LoadedTable(kDefine, kSettings);
    ReplaceFile(kSettingsFileName, "MaterialManager.createCell 2 2\r\nMaterialManager.sound s_wood_wood\r\n"
                                 "MaterialManager.createCell 1\r\n");
    CapturedDiagnostics quiet;
    EXPECT_EQ(table->LoadSettings(kSettingsFileName), -1);
    ASSERT_EQ(table->Materials()[1].cells.size(), 2u);
    EXPECT_EQ(table->Materials()[1].cells[1].properties.GetValue("sound"), "s_wood_wood");
    EXPECT_EQ(table->Materials()[0].cells.at(0).properties.GetValue("sound"), "s_stone_wood");
}

}  // namespace
}  // namespace kestrin
