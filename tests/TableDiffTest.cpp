// The comparison of two tables, on a small hand-made table and copies of it
// changed in one way each.
#include "model/TableDiff.h"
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
         {"Alpha / Stone: tag: A-S1 -> X"}},
        {"a cell's ids alone", [](MaterialDatabase& t) { Named(t, "Beta").cells[0].properties.SetValue("createCell", "9 99"); },
         {}},
        {"one of two cells for a pair", [](MaterialDatabase& t) { Named(t, "Alpha").cells.pop_back(); },
         {"Alpha / Stone: cells: 2 -> 1"}},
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
