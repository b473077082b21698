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

// The material must be in the table, since the result of the lookup is dereferenced unchecked.
// What comes back refers to the table's own material, so an edit through it changes the table. The
// cases look a material up again for each edit instead of keeping the reference, which adding or
// deleting a material could leave dangling.
Material& Named(MaterialDatabase& table, std::string_view name)
{
    return *table.FindMaterialByName(name);
}

// Turns the order of the entries round and keeps their keys and values, to show that a comparison
// does not depend on the order of keys.
void Reverse(PropertyList& properties)
{
    std::vector<PropertyView> views(properties.begin(), properties.end());
    // The reversed list is built apart and assigned only at the end, so the entries being read do
    // not change during the loop. The `true` appends each entry: without it a key that occurs
    // twice would end as one entry.
    PropertyList reversed;
    for (auto view = views.rbegin(); view != views.rend(); ++view)
        reversed.SetValue(view->key, view->value, true);
    properties = reversed;
}

// Covers a table compared with itself, where all materials and cells pair, and two tables without
// materials.
TEST(DiffTables, EqualTablesGiveNoLines)
{
    MaterialDatabase here;
    test::AddStoneTable(here);
    EXPECT_EQ(DiffTables(here, here), Lines{});
    EXPECT_EQ(DiffTables(MaterialDatabase(), MaterialDatabase()), Lines{});
}

// In each case the stone table is the left side and an edited copy the right side, so a line reads
// "old -> new", "only here" means lost by the edit and "only there" means added by it. The whole
// list is compared, so an extra line or another order fails too.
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
             // The lookup goes by name, so Dest is still found after its id has changed. Beta's
             // second cell must follow to 21, or it would no longer name Dest. Its createCell text
             // still says "9 20", and "active" goes from 20 to 21, yet the one line expected is
             // the one for the id.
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
             // One cell now holds createCell twice and "tag" twice. The repeated createCell gives
             // no line, while the values of "tag" are joined in their order: "B-S, B-S2".
             PropertyList& cell = Named(t, "Beta").cells[0].properties;
             cell.SetValue("createCell", "9 1", true);
             cell.SetValue("tag", "B-S2", true);
         },
         {"Beta / Stone: tag: B-S -> B-S, B-S2"}},
        {"one of two cells for a pair, read as one cell",
         [](MaterialDatabase& t) { Named(t, "Alpha").cells.pop_back(); }, {"Alpha / Stone: tag: A-S1, A-S2 -> A-S1"}},
        {"a second material of a name, with a cell for it",
         [](MaterialDatabase& t) {
             // The names differ only in case, so Stone (1), first in the table, takes the pair and
             // STONE (30) is left over. Alpha's new cell is for 30, so it counts as a cell for
             // another material than Stone and is not joined to the two Alpha already has for 1.
             AddMaterial(t, 30, "STONE");
             AddCell(Named(t, "Alpha"), 30, "A-S3");
         },
         {"Alpha / STONE: only there", "STONE: only there"}},
        {"a partner's name in other letter case, in a cell only there",
         [](MaterialDatabase& t) {
             // Dest is in both tables, so the line for the added cell spells its name as the left
             // table does, although the right one now says DEST.
             Named(t, "Dest").properties.SetValue("name", "DEST");
             AddCell(Named(t, "Stone"), 20, "S-D");
         },
         {"Dest: name: Dest -> DEST", "Stone / Dest: only there"}},
        {"a cell only there", [](MaterialDatabase& t) { AddCell(Named(t, "Dest"), 1, "D-S"); },
         {"Dest / Stone: only there"}},
        {"a new material with cells on both sides",
         [](MaterialDatabase& t) {
             // The new material has one line for itself and none for its own cell for Stone. Stone
             // is in both tables, so its cell for zinc is listed.
             AddCell(AddMaterial(t, 30, "zinc"), 1, "Z-S");
             AddCell(Named(t, "Stone"), 30, "S-Z");
         },
         {"Stone / zinc: only there", "zinc: only there"}},
    };
    const test::CapturedDiagnostics quiet;
    for (const DiffCase& c : cases) {
        MaterialDatabase here;
        test::AddStoneTable(here);
        // Both tables are made anew for each case, so one edit cannot show up in the next case's
        // lines.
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
    // Used for both sides, so that Glass has the same cell for id 5 in each. The cell is added
    // before a material 5 exists, which works because a cell holds just its partner's id.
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
             // MUD (8) is added before Mud (5), so it is the first of its name and takes the pair,
             // even though the later one matches the other table in both id and spelling.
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
        // The table's halves are compared apart: lines of one name keep the table's order across them.
        {"two of a name here, the first changed and the last left over",
         [](MaterialDatabase& t) {
             // Stone stands between the two materials of one name, which puts them at opposite
             // ends of a table of three.
             AddMaterial(t, 5, "Mud").properties.SetValue("type", "1");
             AddMaterial(t, 7, "Stone");
             AddMaterial(t, 6, "mud");
         },
         [](MaterialDatabase& t) {
             AddMaterial(t, 5, "Mud").properties.SetValue("type", "2");
             AddMaterial(t, 7, "Stone");
         },
         {"Mud: type: 1 -> 2", "mud: only here"}},
    };
    for (const RepeatCase& c : cases) {
        MaterialDatabase here;
        MaterialDatabase there;
        c.here(here);
        c.there(there);
        EXPECT_EQ(DiffTables(here, there), c.expected) << c.tables;
    }
}

// Tables loaded from files, whose cells are their files' lines: cells of
// the same bytes are equal where they pair with the same materials, and
// whatever moved, changed or now names another material is found.
TEST(DiffTables, ComparesLoadedTablesByTheirMaterials)
{
    const auto material = [](int id, const char* name) {
        return "Material.active " + std::to_string(id) + "\r\nMaterial.name \"" + name + "\"\r\n";
    };
    // The ids are passed as text, so a case can write "1  3" with two spaces: other bytes, but the
    // same pair of ids.
    const auto cell = [](const char* ids, const std::string& lines) {
        return "MaterialManager.createCell " + std::string(ids) + "\r\n" + lines;
    };
    const std::string stoneWood = cell("1 2", "MaterialManager.friction 0.5\r\nMaterialManager.sound s_sw\r\n");
    const std::string stoneGlass = cell("1 3", "MaterialManager.friction 0.6\r\n");
    const std::string woodStone = cell("2 1", "MaterialManager.friction 0.7\r\n");
    const std::string define = material(1, "Stone") + material(2, "Wood") + material(3, "Glass");
    const std::string settings = stoneWood + stoneGlass + woodStone;
    struct LoadedCase {
        const char* there;
        std::string define;
        std::string settings;
        Lines expected;
    };
    // With the ids swapped, 2 is Glass and 3 is Wood. The unchanged bytes of "1 2" (friction 0.5,
    // sound s_sw) are then Stone's cell for Glass, and are compared with the left table's "1 3"
    // (friction 0.6): hence "0.6 -> 0.5" and "(none) -> s_sw". The cell "2 1" now belongs to
    // Glass, so Wood / Stone is only here and Glass / Stone only there.
    const LoadedCase cases[] = {
        {"the same bytes", define, settings, {}},
        {"a cell's value", define, stoneWood + cell("1 3", "MaterialManager.friction 0.9\r\n") + woodStone,
         {"Stone / Glass: friction: 0.6 -> 0.9"}},
        {"cells in another order", define, woodStone + stoneGlass + stoneWood, {}},
        {"a cell's keys in another order", define,
         cell("1 2", "MaterialManager.sound s_sw\r\nMaterialManager.friction 0.5\r\n") + stoneGlass + woodStone, {}},
        {"a cell's createCell alone", define, stoneWood + cell("1  3", "MaterialManager.friction 0.6\r\n") + woodStone,
         {}},
        {"two ids swapped, the cells' bytes kept", material(1, "Stone") + material(3, "Wood") + material(2, "Glass"),
         settings,
         {"Glass: id 3 -> 2", "Glass / Stone: only there", "Stone / Glass: friction: 0.6 -> 0.5",
          "Stone / Glass: sound: (none) -> s_sw", "Stone / Wood: friction: 0.5 -> 0.6",
          "Stone / Wood: sound: s_sw -> (none)", "Wood: id 2 -> 3", "Wood / Stone: only here"}},
        {"a material renamed", material(1, "Stone") + material(2, "Wood") + material(3, "Crystal"), settings,
         {"Crystal: only there", "Glass: only here", "Stone / Crystal: only there", "Stone / Glass: only here"}},
        {"a material removed, one added", material(1, "Stone") + material(3, "Glass") + material(4, "Sand"),
         stoneGlass + cell("4 1", "MaterialManager.friction 0.7\r\n"),
         {"Sand: only there", "Stone / Wood: only here", "Wood: only here"}},
    };
    const MaterialDatabase here = test::LoadedTable(define, settings);
    // Makes sure the first cell is really held as its file's lines. If the loader had split it
    // into properties, the cases below could pass without comparing any kept lines.
    ASSERT_TRUE(here.Materials().at(0).cells.at(0).properties.KeptLines(kSettingsLinePrefix));
    for (const LoadedCase& c : cases) {
        const MaterialDatabase there = test::LoadedTable(c.define, c.settings);
        EXPECT_EQ(DiffTables(here, there), c.expected) << c.there;
    }
}

// The edits are made in another order than the lines are expected in, so lines listed in the order
// of the edits would fail.
TEST(DiffTables, SortsLinesAsTheDialogSortsNamesThenByPartner)
{
    MaterialDatabase here;
    test::AddStoneTable(here);
    // A lower-case name tells the two orders apart: by bytes "beta two" would come after "Stone",
    // with case ignored it comes before.
    AddMaterial(here, 5, "beta two");
    MaterialDatabase there = here;
    Named(there, "Stone").properties.SetValue("friction", "0.1");
    // Beta's cell is changed before Alpha's, but Alpha's line is expected first. Stone's own
    // property comes before both cells.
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
