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

// Copies the entries in list order, so a comparison checks their order as well as their keys and
// values.
std::vector<PropertyView> Properties(const PropertyList& list)
{
    return std::vector<PropertyView>(list.begin(), list.end());
}

// Each test gets its own Stone table: Stone (1), Alpha (4), Beta (9) and Dest (20), in that order.
class MaterialEditsTest : public ::testing::Test {
protected:
    void SetUp() override { test::AddStoneTable(database); }

    std::vector<std::string> Names() const
    {
        // The name is dereferenced without a check, so each material in the table must have a name
        // property.
        std::vector<std::string> names;
        for (const Material& material : database.Materials())
            names.emplace_back(*material.Name());
        return names;
    }

    MaterialDatabase database;
    CapturedDiagnostics diagnostics;
};

// The names a rename refuses are the open folder's (see OpenFolderRulesTest).
TEST_F(MaterialEditsTest, RenameSetsTheNameAsGiven)
{
    struct RenameCase {
        const char* name;
        std::string newName;
        Outcome::Kind kind;
        const char* effect;  // the diagnostic line after the first
    };
    const RenameCase cases[] = {
        {"stone", "Granite", Outcome::Kind::Done, " ID: 1 name: Stone -> Granite\n"},
        {"Stone", "STONE", Outcome::Kind::Done, " ID: 1 name: Stone -> STONE\n"},  // its own name in other letter case
        {"Stone", "Stone", Outcome::Kind::Done, " ID: 1 name: Stone -> Stone\n"},
        {"Marble", "Granite", Outcome::Kind::NotFound, " ERROR! Unable to find a material defined of the name: Marble\n"},
    };
    for (const RenameCase& c : cases) {
        // Each case works on its own copy of the table. Otherwise the first rename would leave no
        // Stone for the next cases to find.
        MaterialDatabase table = database;
        diagnostics.clear();
        EXPECT_EQ(table.RenameMaterial(c.name, c.newName).kind, c.kind) << c.newName;
        // The line with the call and its arguments is expected for a failed rename as well.
        const std::string first = "RenameMaterial( " + std::string(c.name) + ", " + c.newName + " )\n";
        EXPECT_EQ(diagnostics.text(), first + c.effect);
        const std::string_view stored = *table.Materials()[0].Name();
        // In the Marble case this shows that a failed lookup has not changed the first material
        // instead.
        EXPECT_EQ(stored, c.kind == Outcome::Kind::Done ? c.newName : "Stone") << c.newName;
        EXPECT_EQ(table.Materials()[0].id, 1);
        // Cells refer to their partners by id, so a new name needs no change in them.
        EXPECT_EQ(Cells(table.Materials()[0]), Cells(database.Materials()[0]));
    }
    // A name of exactly the longest storable length must still be accepted.
    EXPECT_TRUE(database.RenameMaterial("Stone", std::string(kLongestStorableName, 'x')).done());
}

TEST_F(MaterialEditsTest, DeleteRemovesTheMaterialItsCellsAndEveryCellForItsId)
{
    ASSERT_TRUE(database.DeleteMaterial("STONE").done());
    // The second count covers A-S1 and A-S2 in Alpha and B-S in Beta.
    EXPECT_EQ(diagnostics.text(), "DeleteMaterial( STONE )\n ID: 1 removed with its 3 cells\n"
                                  " removed 3 cells for ID 1 from other materials\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Dest"}));
    // Deleting Stone moves the others up by one, so index 0 is now Alpha and index 1 Beta.
    EXPECT_EQ(Cells(database.Materials()[0]), (CellList{{7, "A-7"}}));
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{20, "B-D"}}));
}

TEST_F(MaterialEditsTest, DeleteKeepsTheCellsForAnIdThatAnotherMaterialHolds)
{
    // A cell stores only the partner's id and cannot tell Stone from Twin. Removing the cells for
    // id 1 would take them from Twin too, so all four stay: two in Alpha, one in Beta and Twin's
    // own.
    AddCell(AddMaterial(database, 1, "Twin"), 1, "T-T");
    ASSERT_TRUE(database.DeleteMaterial("Stone").done());
    EXPECT_EQ(diagnostics.text(), "DeleteMaterial( Stone )\n ID: 1 removed with its 3 cells\n"
                                  " kept 4 cells for ID 1: Twin has ID 1 too\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Beta", "Dest", "Twin"}));
    EXPECT_EQ(Cells(database.Materials()[0]).size(), 3u);
    EXPECT_EQ(Cells(database.Materials()[1]).size(), 2u);
}

TEST_F(MaterialEditsTest, DeleteOfAMissingNameChangesNothing)
{
    EXPECT_EQ(database.DeleteMaterial("Marble").kind, Outcome::Kind::NotFound);
    EXPECT_EQ(diagnostics.text(),
              "DeleteMaterial( Marble )\n ERROR! Unable to find a material defined of the name: Marble\n");
    // The size and Alpha's three cells show that neither a material nor a cell for some other id
    // was removed.
    EXPECT_EQ(database.Materials().size(), 4u);
    EXPECT_EQ(Cells(database.Materials()[1]).size(), 3u);
}

TEST_F(MaterialEditsTest, SetReplacesTheFirstPropertyOfTheKeyKeepingItsCaseOrAppends)
{
    // The key is matched without regard to case, but the stored spelling friction stays, in the
    // list and in the message.
    ASSERT_TRUE(database.SetMaterialProperty("stone", "FRICTION", "0.5").done());
    // No property has this key, so it goes to the end. The space inside the value is kept.
    ASSERT_TRUE(database.SetMaterialProperty("stone", "sound", "s_stone 2").done());
    EXPECT_EQ(diagnostics.text(), "SetMaterialProperty( stone, FRICTION, 0.5 )\n ID: 1 friction: 0.9 -> 0.5\n"
                                  "SetMaterialProperty( stone, sound, s_stone 2 )\n ID: 1 sound: added s_stone 2\n");
    EXPECT_EQ(Properties(database.Materials()[0].properties),
              (std::vector<PropertyView>{
                  {"active", "1"}, {"name", "Stone"}, {"type", "3"}, {"friction", "0.5"}, {"sound", "s_stone 2"}}));
}

TEST(FindPropertyFault, MeasuresTheLineWithItsFilesPrefix)
{
    // "Material.k " and "MaterialManager.k " take 11 and 18 bytes of the 499 a line may hold.
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string(488, 'v')), PropertyFault::None);
    // 11 + 488 = 499 just fits, and one more byte makes 500.
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string(489, 'v')), PropertyFault::TooLong);
    // The longer prefix leaves less room: 18 + 481 = 499 fits, 482 does not.
    EXPECT_EQ(FindPropertyFault(kSettingsLinePrefix, "k", std::string(481, 'v')), PropertyFault::None);
    EXPECT_EQ(FindPropertyFault(kSettingsLinePrefix, "k", std::string(482, 'v')), PropertyFault::TooLong);
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k\tk", "1"), PropertyFault::BadKey);
    // The explicit length keeps the zero byte in the string; without it the value would end after
    // the 1. A zero byte counts as a line break fault.
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "k", std::string("1\0", 2)), PropertyFault::LineBreak);
}

TEST_F(MaterialEditsTest, SetInACellChangesTheFirstCellForThePartner)
{
    ASSERT_TRUE(database.SetCellProperty("alpha", "STONE", "TAG", "new").done());
    // The message names the cell by the ids of its owner and its partner, here Alpha 4 and Stone
    // 1.
    EXPECT_EQ(diagnostics.text(), "SetCellProperty( alpha, STONE, TAG, new )\n cell 4 1 tag: A-S1 -> new\n");
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{1, "new"}, {7, "A-7"}, {1, "A-S2"}}));
    // The createCell property must stay in front when another property of the cell changes.
    EXPECT_EQ((*database.Materials()[1].cells[0].properties.begin()).key, "createCell");
}

TEST_F(MaterialEditsTest, SetInAMissingCellCreatesItAsACopyMakesCells)
{
    // Beta (9) has no cell for itself, so one is made first and the property is set in it, which
    // gives two messages.
    ASSERT_TRUE(database.SetCellProperty("Beta", "Beta", "friction", "0.2").done());
    EXPECT_EQ(diagnostics.text(), "SetCellProperty( Beta, Beta, friction, 0.2 )\n cell 9 9: created\n"
                                  " cell 9 9 friction: added 0.2\n");
    ASSERT_EQ(database.Materials()[2].cells.size(), 3u);
    EXPECT_EQ(database.Materials()[2].cells[2].partnerId, 9);
    // The new cell starts with a createCell of owner and partner id, and the property follows it.
    EXPECT_EQ(Properties(database.Materials()[2].cells[2].properties),
              (std::vector<PropertyView>{{"createCell", "9 9"}, {"friction", "0.2"}}));
}

TEST_F(MaterialEditsTest, SetInACellReportsAMissingName)
{
    // The owner exists and only the partner is missing. The call must fail before it creates a
    // cell.
    EXPECT_EQ(database.SetCellProperty("Alpha", "Marble", "tag", "x").kind, Outcome::Kind::NotFound);
    EXPECT_EQ(diagnostics.text(),
              "SetCellProperty( Alpha, Marble, tag, x )\n"
              " ERROR! Unable to find a material defined of the name: Marble\n");
    EXPECT_EQ(Cells(database.Materials()[1]), (CellList{{1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}}));
}

}  // namespace
}  // namespace kestrin
