// Rename, delete and set on a small hand-made table.
#include "model/table/MaterialDatabase.h"
#include "model/table/StorableProperty.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::AddCell;
using test::AddMaterial;
using test::CapturedDiagnostics;
using test::Cells;
using CellList = std::vector<std::pair<int, std::string>>;

std::vector<PropertyView> Properties(const PropertyList& list)
{
    return std::vector<PropertyView>(list.begin(), list.end());
}

class MaterialEditsTest : public ::testing::Test {
protected:
    void SetUp() override { test::AddStoneTable(database); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Material& material : database.Materials())
            names.emplace_back(*material.Name());
        return names;
    }

    MaterialDatabase database;
    CapturedDiagnostics diagnostics;
};

TEST_F(MaterialEditsTest, RenameSetsTheNameUnlessASaveCouldNotStoreItOrAnotherMaterialHoldsIt)
{
    AddMaterial(database, 12, "BETA");
    struct RenameCase {
        const char* name;
        std::string newName;
        int result;
        const char* effect;  // the diagnostic line after the first
    };
    const RenameCase cases[] = {
        {"stone", "Granite", 0, " ID: 1 name: Stone -> Granite\n"},
        {"Stone", "STONE", 0, " ID: 1 name: Stone -> STONE\n"},  // its own name in other letter case
        {"Stone", "Stone", 0, " ID: 1 name: Stone -> Stone\n"},
        {"Stone", "aLPHA", -1, " ERROR! Another material is named: aLPHA\n"},
        {"Beta", "beta", -1, " ERROR! Another material is named: beta\n"},  // the second BETA
        {"Stone", "Sto\"ne", -1, " ERROR! Unable to store the material name: Sto\"ne\n"},
        {"Stone", "Sto\r\nne", -1, " ERROR! Unable to store the material name: Sto\r\nne\n"},
        {"Stone", std::string(484, 'x'), -1, nullptr},
        {"Marble", "Granite", -1, " ERROR! Unable to find a material defined of the name: Marble\n"},
    };
    for (const RenameCase& c : cases) {
        MaterialDatabase table = database;
        diagnostics.clear();
        EXPECT_EQ(table.RenameMaterial(c.name, c.newName), c.result) << c.newName;
        const std::string first = "RenameMaterial( " + std::string(c.name) + ", " + c.newName + " )\n";
        if (c.effect) {
            EXPECT_EQ(diagnostics.text(), first + c.effect);
        }
        const std::string_view stored = *table.Materials()[0].Name();
        EXPECT_EQ(stored, c.result == 0 ? c.newName : "Stone") << c.newName;
        EXPECT_EQ(table.Materials()[0].id, 1);
        EXPECT_EQ(Cells(table.Materials()[0]), Cells(database.Materials()[0]));
    }
    EXPECT_EQ(database.RenameMaterial("Stone", std::string(kLongestStorableName, 'x')), 0);
}

TEST_F(MaterialEditsTest, DeleteRemovesTheMaterialItsCellsAndEveryCellForItsId)
{
    ASSERT_EQ(database.DeleteMaterial("STONE"), 0);
    EXPECT_EQ(diagnostics.text(), "DeleteMaterial( STONE )\n ID: 1 removed with its 3 cells\n"
                                  " removed 3 cells for ID 1 from other materials\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Dest"}));
    EXPECT_EQ(Cells(database.Materials()[0]), (CellList{{7, "A-7"}}));
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{20, "B-D"}}));
}

TEST_F(MaterialEditsTest, DeleteKeepsTheCellsForAnIdThatAnotherMaterialHolds)
{
    AddCell(AddMaterial(database, 1, "Twin"), 1, "T-T");
    ASSERT_EQ(database.DeleteMaterial("Stone"), 0);
    EXPECT_EQ(diagnostics.text(), "DeleteMaterial( Stone )\n ID: 1 removed with its 3 cells\n"
                                  " kept 4 cells for ID 1: Twin has ID 1 too\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Dest", "Twin"}));
    EXPECT_EQ(Cells(database.Materials()[0]).size(), 3u);
    EXPECT_EQ(Cells(database.Materials()[1]).size(), 2u);
}

TEST_F(MaterialEditsTest, DeleteOfAMissingNameChangesNothing)
{
    EXPECT_EQ(database.DeleteMaterial("Marble"), -1);
    EXPECT_EQ(diagnostics.text(),
              "DeleteMaterial( Marble )\n ERROR! Unable to find a material defined of the name: Marble\n");
    EXPECT_EQ(database.Materials().size(), 4u);
    EXPECT_EQ(Cells(database.Materials()[1]).size(), 3u);
}

TEST_F(MaterialEditsTest, SetReplacesTheFirstPropertyOfTheKeyKeepingItsCaseOrAppends)
{
    ASSERT_EQ(database.SetMaterialProperty("stone", "FRICTION", "0.5"), 0);
    ASSERT_EQ(database.SetMaterialProperty("stone", "sound", "s_stone 2"), 0);
    EXPECT_EQ(diagnostics.text(), "SetMaterialProperty( stone, FRICTION, 0.5 )\n ID: 1 friction: 0.9 -> 0.5\n"
                                  "SetMaterialProperty( stone, sound, s_stone 2 )\n ID: 1 sound: added s_stone 2\n");
    EXPECT_EQ(Properties(database.Materials()[0].properties),
              (std::vector<PropertyView>{
                  {"active", "1"}, {"name", "Stone"}, {"type", "3"}, {"friction", "0.5"}, {"sound", "s_stone 2"}}));
}

TEST_F(MaterialEditsTest, SetRefusesTheNameTheIdAndLinesThatCouldNotBeReadBack)
{
    const std::pair<std::string, std::string> refused[] = {
        {"Name", "Granite"},       {"ACTIVE", "12"},       {"friction", "0.5\r"}, {"friction", "0.5\n1"},
        {std::string("fr\0", 3), "1"}, {"two words", "1"}, {"", "1"},         {"friction", ""},
        {"k", std::string(489, 'v')},  // "Material.k " and the value: 500 bytes
    };
    const MaterialDatabase before = database;
    for (const auto& [key, value] : refused) {
        diagnostics.clear();
        EXPECT_EQ(database.SetMaterialProperty("Stone", key, value), -1) << key << " " << value;
        EXPECT_NE(diagnostics.text().find("\n ERROR! Unable to "), std::string::npos) << diagnostics.text();
    }
    EXPECT_EQ(Properties(database.Materials()[0].properties), Properties(before.Materials()[0].properties));
}

TEST(FindPropertyFault, MeasuresTheLineWithItsFilesPrefix)
{
    // "Material.k " and "MaterialManager.k " take 11 and 18 bytes of the 499 a line may hold.
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string(488, 'v')), PropertyFault::None);
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string(489, 'v')), PropertyFault::TooLong);
    EXPECT_EQ(FindPropertyFault(kSettingsLinePrefix, "k", std::string(481, 'v')), PropertyFault::None);
    EXPECT_EQ(FindPropertyFault(kSettingsLinePrefix, "k", std::string(482, 'v')), PropertyFault::TooLong);
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k\tk", "1"), PropertyFault::BadKey);
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string("1\0", 2)), PropertyFault::LineBreak);
}

TEST_F(MaterialEditsTest, SetInACellChangesTheFirstCellForThePartner)
{
    ASSERT_EQ(database.SetCellProperty("alpha", "STONE", "TAG", "new", false), 0);
    EXPECT_EQ(diagnostics.text(), "SetCellProperty( alpha, STONE, TAG, new )\n cell 4 1 tag: A-S1 -> new\n");
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{1, "new"}, {7, "A-7"}, {1, "A-S2"}}));
    EXPECT_EQ((*database.Materials()[1].cells[0].properties.begin()).key, "createCell");
}

TEST_F(MaterialEditsTest, SetInAMissingCellFailsOrCreatesItAsACopyMakesCells)
{
    EXPECT_EQ(database.SetCellProperty("Beta", "Beta", "friction", "0.2", false), -1);
    EXPECT_EQ(diagnostics.text(), "SetCellProperty( Beta, Beta, friction, 0.2 )\n ERROR! Unable to find cell 9 9\n");
    EXPECT_EQ(database.Materials()[2].cells.size(), 2u);

    diagnostics.clear();
    ASSERT_EQ(database.SetCellProperty("Beta", "Beta", "friction", "0.2", true), 0);
    EXPECT_EQ(diagnostics.text(), "SetCellProperty( Beta, Beta, friction, 0.2 )\n cell 9 9: created\n"
                                  " cell 9 9 friction: added 0.2\n");
    ASSERT_EQ(database.Materials()[2].cells.size(), 3u);
    EXPECT_EQ(database.Materials()[2].cells[2].partnerId, 9);
    EXPECT_EQ(Properties(database.Materials()[2].cells[2].properties),
              (std::vector<PropertyView>{{"createCell", "9 9"}, {"friction", "0.2"}}));
}

TEST_F(MaterialEditsTest, SetInACellRefusesItsIdsAndMissingNames)
{
    EXPECT_EQ(database.SetCellProperty("Alpha", "Stone", "createcell", "1 1", true), -1);
    EXPECT_EQ(database.SetCellProperty("Alpha", "Marble", "tag", "x", true), -1);
    EXPECT_EQ(database.SetCellProperty("Alpha", "Stone", "tag", std::string(482, 'x'), true), -1);
    EXPECT_EQ(diagnostics.text(),
              "SetCellProperty( Alpha, Stone, createcell, 1 1 )\n ERROR! Unable to set the ids of cell 4 1\n"
              "SetCellProperty( Alpha, Marble, tag, x )\n"
              " ERROR! Unable to find a material defined of the name: Marble\n"
              "SetCellProperty( Alpha, Stone, tag, " + std::string(482, 'x') + " )\n"
              " ERROR! Unable to store the line: MaterialManager.tag " + std::string(482, 'x') + "\n");
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}}));
}

}  // namespace
}  // namespace kestrin
