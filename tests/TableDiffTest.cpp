// The comparison of two tables, on a small hand-made table and copies of it
// changed in one way each.
#include "model/table/TableDiff.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrin {
namespace {

using test::AddCell;
using test::AddMaterial;
using Lines = std::vector<std::string>;

Material& Named(MaterialDatabase& table, std::string_view name)
{
    return *table.FindMaterialByName(name);
}

void Reverse(PropertyList& properties)
{
    std::vector<PropertyView> views(properties.begin(), properties.end());
    PropertyList reversed;
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        reversed.SetValue(view->key, view->value, true);
    properties = reversed;
}

TEST(DiffTables, EqualTablesGiveNoLines)
{
    MaterialDatabase here;
    test::AddStoneTable(here);
    EXPECT_EQ(DiffTables(here, here), Lines{});
    EXPECT_EQ(DiffTables(MaterialDatabase(), MaterialDatabase()), Lines{});
}

TEST(DiffTables, NamesEachChangeOfACopy)
{
    struct DiffCase {
        const char* change;
        std::function<void(MaterialDatabase&)> edit;
        Lines expected;
    };
    const DiffCase cases[] = {
        {"a property", [](MaterialDatabase& t) { Named(t, "Stone").properties.SetValue("friction", "0.5"); },
         {"Stone: friction: 0.9 -> 0.5"}},
        {"a property only there", [](MaterialDatabase& t) { Named(t, "Stone").properties.SetValue("hard", "2"); },
         {"Stone: hard: (none) -> 2"}},
        {"a property's key in other letter case",
         [](MaterialDatabase& t) { Named(t, "Stone").properties.FindProperty("friction")->key = "FRICTION"; }, {}},
        {"a material deleted", [](MaterialDatabase& t) { t.DeleteMaterial("Beta"); },
         {"Beta: only here", "Stone / Beta: only here"}},
        {"a name in other letter case", [](MaterialDatabase& t) { Named(t, "Dest").properties.SetValue("name", "DEST"); },
         {"Dest: name: Dest -> DEST"}},
        {"an id, with the cells that name it",
         [](MaterialDatabase& t) {
             Named(t, "Dest").id = 21;
             Named(t, "Dest").properties.SetValue("active", "21");
             Named(t, "Beta").cells[1].partnerId = 21;
         },
         {"Dest: id 20 -> 21"}},
        {"a cell's property", [](MaterialDatabase& t) { Named(t, "Alpha").cells[0].properties.SetValue("tag", "X"); },
         {"Alpha / Stone: tag: A-S1, A-S2 -> X, A-S2"}},
        {"a cell's ids alone", [](MaterialDatabase& t) { Named(t, "Beta").cells[0].properties.SetValue("createCell", "9 99"); },
         {}},
        {"a key given again", [](MaterialDatabase& t) { Named(t, "Stone").properties.SetValue("friction", "0.5", true); },
         {"Stone: friction: 0.9 -> 0.9, 0.5"}},
        {"the keys in another order", [](MaterialDatabase& t) { Reverse(Named(t, "Stone").properties); }, {}},
        {"a cell's key given again after a second createCell for the pair",
         [](MaterialDatabase& t) {
             PropertyList& cell = Named(t, "Beta").cells[0].properties;
             cell.SetValue("createCell", "9 1", true);
             cell.SetValue("tag", "B-S2", true);
         },
         {"Beta / Stone: tag: B-S -> B-S, B-S2"}},
        {"one of two cells for a pair, read as one cell",
         [](MaterialDatabase& t) { Named(t, "Alpha").cells.pop_back(); }, {"Alpha / Stone: tag: A-S1, A-S2 -> A-S1"}},
        {"a second material of a name, with a cell for it",
         [](MaterialDatabase& t) {
             AddMaterial(t, 30, "STONE");
             AddCell(Named(t, "Alpha"), 30, "A-S3");
         },
         {"Alpha / STONE: only there", "STONE: only there"}},
        {"a partner's name in other letter case, in a cell only there",
         [](MaterialDatabase& t) {
             Named(t, "Dest").properties.SetValue("name", "DEST");
             AddCell(Named(t, "Stone"), 20, "S-D");
         },
         {"Dest: name: Dest -> DEST", "Stone / Dest: only there"}},
        {"a cell only there", [](MaterialDatabase& t) { AddCell(Named(t, "Dest"), 1, "D-S"); },
         {"Dest / Stone: only there"}},
        {"a new material with cells on both sides",
         [](MaterialDatabase& t) {
             AddCell(AddMaterial(t, 30, "zinc"), 1, "Z-S");
             AddCell(Named(t, "Stone"), 30, "S-Z");
         },
         {"Stone / zinc: only there", "zinc: only there"}},
    };
    const test::CapturedDiagnostics quiet;
    for (const DiffCase& c : cases) {
        MaterialDatabase here;
        test::AddStoneTable(here);
        MaterialDatabase there = here;
        c.edit(there);
        EXPECT_EQ(DiffTables(here, there), c.expected) << c.change;
    }
}

// Tables whose materials repeat a name (A-Z case aside): each name's
// materials pair in table order, and every one left over has its line.
TEST(DiffTables, PairsMaterialsOfOneNameInTableOrder)
{
    struct RepeatCase {
        const char* tables;
        std::function<void(MaterialDatabase&)> here;
        std::function<void(MaterialDatabase&)> there;
        Lines expected;
    };
    const auto glassAndMud = [](MaterialDatabase& t) { AddCell(AddMaterial(t, 1, "Glass"), 5, "G-M"); };
    const RepeatCase cases[] = {
        {"a second of a name here",
         [](MaterialDatabase& t) {
             AddMaterial(t, 0, "Glass");
             AddMaterial(t, 1, "glass");
         },
         [](MaterialDatabase& t) { AddMaterial(t, 0, "Glass"); }, {"glass: only here"}},
        {"a second of a name there", [](MaterialDatabase& t) { AddMaterial(t, 0, "Glass"); },
         [](MaterialDatabase& t) {
             AddMaterial(t, 0, "Glass");
             AddMaterial(t, 1, "GLASS");
         },
         {"GLASS: only there"}},
        {"two of a name on both sides, the second changed",
         [](MaterialDatabase& t) {
             AddMaterial(t, 5, "Mud");
             AddMaterial(t, 6, "mud");
         },
         [](MaterialDatabase& t) {
             AddMaterial(t, 5, "Mud");
             AddMaterial(t, 6, "mud").properties.SetValue("type", "2");
         },
         {"mud: type: (none) -> 2"}},
        {"three of a name here against two there, the same cell for the last",
         [&](MaterialDatabase& t) {
             glassAndMud(t);
             AddMaterial(t, 8, "MUD");
             AddMaterial(t, 5, "Mud");
         },
         [&](MaterialDatabase& t) {
             glassAndMud(t);
             AddMaterial(t, 5, "Mud");
         },
         // Here's MUD pairs with there's Mud: there's cell is for it, here's for the Mud left over.
         {"Glass / Mud: only here", "Glass / MUD: only there", "MUD: id 8 -> 5", "MUD: name: MUD -> Mud",
          "Mud: only here"}},
    };
    for (const RepeatCase& c : cases) {
        MaterialDatabase here;
        MaterialDatabase there;
        c.here(here);
        c.there(there);
        EXPECT_EQ(DiffTables(here, there), c.expected) << c.tables;
    }
}

TEST(DiffTables, SortsLinesAsTheDialogSortsNamesThenByPartner)
{
    MaterialDatabase here;
    test::AddStoneTable(here);
    AddMaterial(here, 5, "beta two");
    MaterialDatabase there = here;
    Named(there, "Stone").properties.SetValue("friction", "0.1");
    Named(there, "Stone").cells[1].properties.SetValue("tag", "b");   // for Beta
    Named(there, "Stone").cells[0].properties.SetValue("tag", "a");   // for Alpha
    Named(there, "beta two").properties.SetValue("type", "1");
    Named(there, "Alpha").properties.SetValue("type", "1");
    EXPECT_EQ(DiffTables(here, there), (Lines{"Alpha: type: (none) -> 1", "beta two: type: (none) -> 1",
                                              "Stone: friction: 0.9 -> 0.1", "Stone / Alpha: tag: S-A -> a",
                                              "Stone / Beta: tag: S-B -> b"}));
}

}  // namespace
}  // namespace kestrin
