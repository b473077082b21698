// The import of a material from another folder's table, on small hand-made
// tables: this folder's is the Stone table.
#include "model/table/MaterialDatabase.h"
#include "model/table/TableDiff.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::AddCell;
using test::AddMaterial;
using test::Cells;
using CellList = std::vector<std::pair<int, std::string>>;

// The other folder: Stone under another id (50), Zinc (`zincId`) with cells
// for Stone, itself and Ghost, which has no namesake here; Stone and Ghost
// hold cells for Zinc.
MaterialDatabase OtherTable(int zincId)
{
    MaterialDatabase other;
    // The name matches Stone here only when case is ignored, and the id is 50 instead of 1, so an
    // import has to pair materials by name.
    AddMaterial(other, 50, "STONE");
    AddMaterial(other, zincId, "Zinc");
    AddMaterial(other, 60, "Ghost");
    // These references are taken after the last AddMaterial, because growing the list can move its
    // elements and leave earlier references dangling.
    Material& stone = other.MaterialsToChange()[0];
    Material& zinc = other.MaterialsToChange()[1];
    zinc.properties.SetValue("type", "7");
    zinc.properties.SetValue("friction", "0.2");
    // A tag names the owner and then the partner: Z-S is Zinc's cell for Stone, S-Z is Stone's for
    // Zinc.
    AddCell(zinc, 50, "Z-S");
    AddCell(zinc, zincId, "Z-Z");
    AddCell(zinc, 60, "Z-G");
    AddCell(stone, zincId, "S-Z");
    AddCell(other.MaterialsToChange()[2], zincId, "G-Z");
    return other;
}

// A hand-made other folder: each material with its cells (partner id, tag).
struct OtherMaterial {
    int id;
    const char* name;
    CellList cells;
};

// Materials and cells keep the order of the description, which matters where two names differ only
// in case. A cell may name a partner that is described later, since it stores just the id.
MaterialDatabase TableOf(const std::vector<OtherMaterial>& materials)
{
    MaterialDatabase table;
    for (const OtherMaterial& described : materials) {
        Material& material = AddMaterial(table, described.id, described.name);
        for (const auto& [partnerId, tag] : described.cells)
            AddCell(material, partnerId, tag);
    }
    return table;
}

// The lines of `text` that begin with `start`, each with its line end.
std::string LinesStartingWith(const std::string& text, const std::string& start)
{
    std::string lines;
    for (std::size_t begin = 0; begin < text.size();) {
        // A last line without a line end gives npos, which the minimum turns into the last index.
        // For "ab\nc" the lines end at 3 and then at 4, the size, which stops the loop. Empty text
        // does not enter the loop, so size() - 1 cannot wrap.
        const std::size_t end = std::min(text.find('\n', begin), text.size() - 1) + 1;
        // compare cuts the range at the end of the text, so a last line shorter than start is no
        // match and is not read past its end.
        if (text.compare(begin, start.size(), start) == 0)
            lines.append(text, begin, end - begin);
        begin = end;
    }
    return lines;
}

// The values of a cell's createCell lines after its first, which a save
// writes as they are.
std::vector<std::string> LaterCellIds(const MaterialCell& cell)
{
    std::vector<std::string> ids;
    for (const PropertyView property : cell.properties) {
        if (property.key == "createCell")
            ids.emplace_back(property.value);
    }
    // The cell must hold at least one createCell property, because erasing from an empty vector is
    // undefined.
    ids.erase(ids.begin());
    return ids;
}

// The table named here is the one that receives the import. Each test starts with a fresh Stone
// table in it.
class MaterialImportTest : public ::testing::Test {
protected:
    void SetUp() override { test::AddStoneTable(here); }

    MaterialDatabase here;
    test::CapturedDiagnostics diagnostics;
};

TEST_F(MaterialImportTest, ANewMaterialKeepsTheSourcesIdWhenItIsFreeElseGetsTheLowestFree)
{
    struct IdCase {
        int sourceId;
        int expectedId;
        const char* idLine;
    };
    // Id 30 is unused here and is kept. Id 9 is taken, and with 1, 4, 9 and 20 in use the lowest
    // free id is 0.
    const IdCase cases[] = {
        {30, 30, " new material Zinc: id 30, as in the other folder\n"},
        {9, 0, " new material Zinc: id 0, the lowest free (id 9 is taken here)\n"},  // Beta's id here
    };
    for (const IdCase& c : cases) {
        MaterialDatabase table = here;
        diagnostics.clear();
        // The last argument allows the import to create a destination that does not exist yet.
        ASSERT_TRUE(table.ImportMaterial(OtherTable(c.sourceId), "zinc", "Zinc", true).done());
        const Material& zinc = table.Materials().back();
        EXPECT_EQ(zinc.id, c.expectedId);
        // The active property has to follow the id chosen here, not the one from the other folder.
        EXPECT_EQ(*zinc.properties.GetValue("active"), std::to_string(c.expectedId));
        EXPECT_EQ(*zinc.properties.GetValue("friction"), "0.2");
        const std::string id = std::to_string(c.expectedId);
        // The lines also fix the order of the steps: the id is settled first, then the pair of ids
        // is printed, then the cells left out. Ghost has a cell on both sides, so it gives two
        // lines.
        EXPECT_EQ(diagnostics.text(), "ImportMaterial( zinc, Zinc )\n" + std::string(c.idLine) + " srcID: " +
                                          std::to_string(c.sourceId) + " -> destID: " + id +
                                          "\n left out: the cell of zinc for Ghost (no material of that name here)\n"
                                          " left out: the cell of Ghost for zinc (no material of that name here)\n");
        // Its cells for Stone's namesake and for itself; Stone's cell for it comes last.
        EXPECT_EQ(Cells(zinc), (CellList{{1, "Z-S"}, {c.expectedId, "Z-Z"}}));
        // Stone's cell for Zinc comes from STONE in the other table and names Zinc by its id here.
        EXPECT_EQ(Cells(table.Materials()[0]).back(), std::make_pair(c.expectedId, std::string("S-Z")));
    }
}

TEST_F(MaterialImportTest, AnExistingDestinationKeepsItsNameAndIdAndASecondImportReplacesItsCells)
{
    MaterialDatabase other = OtherTable(30);
    ASSERT_TRUE(here.ImportMaterial(other, "Zinc", "dest", false).done());
    const Material& dest = here.Materials()[3];
    // The call spells it dest, but the stored name stays. A copy within one table writes the name
    // as passed instead.
    EXPECT_EQ(*dest.Name(), "Dest");
    EXPECT_EQ(*dest.properties.GetValue("active"), "20");
    // Dest's old properties are replaced by those of the source and not merged with them.
    EXPECT_FALSE(dest.properties.GetValue("extra"));
    // Partner ids are translated: 50 becomes 1, Stone's id here, and Zinc's own 30 becomes 20.
    EXPECT_EQ(Cells(dest), (CellList{{1, "Z-S"}, {20, "Z-Z"}}));
    // Beta holds a cell for Dest that no holder there replaces: it stays.
    EXPECT_EQ(Cells(here.Materials()[2]), (CellList{{1, "B-S"}, {20, "B-D"}}));

    // The first cell of STONE over there is its cell for Zinc. The new tag shows whether the
    // second import replaces the earlier cell.
    other.MaterialsToChange()[0].cells[0].properties.SetValue("tag", "S-Z2");
    ASSERT_TRUE(here.ImportMaterial(other, "Zinc", "Dest", false).done());
    // There is one cell for 20, with the new tag; S-Z from the first import is gone.
    EXPECT_EQ(Cells(here.Materials()[0]), (CellList{{4, "S-A"}, {9, "S-B"}, {1, "S-S"}, {20, "S-Z2"}}));
    EXPECT_EQ(Cells(here.Materials()[3]), (CellList{{1, "Z-S"}, {20, "Z-Z"}}));
}

TEST_F(MaterialImportTest, AfterTheSameEditsAndAnImportTheTablesAreEqual)
{
    // There: the Stone table with Beta deleted, Stone's friction changed and
    // a new material with cells on both sides.
    MaterialDatabase there = here;
    // Beta goes first so that its id 9 is free for Zinc in this table.
    there.DeleteMaterial("Beta");
    there.SetMaterialProperty("Stone", "friction", "0.4");
    Material& zinc = AddMaterial(there, 9, "Zinc");  // Beta's old id
    AddCell(zinc, 1, "Z-S");
    AddCell(zinc, 9, "Z-Z");
    AddCell(there.MaterialsToChange()[0], 9, "S-Z");
    // A material found on one side only gives a single line; its own cells, such as Z-S and Z-Z,
    // are not listed. Stone's cells for Beta and Zinc are, since Stone is in both tables.
    EXPECT_EQ(DiffTables(here, there), (std::vector<std::string>{"Beta: only here", "Stone: friction: 0.9 -> 0.4",
                                                                 "Stone / Beta: only here", "Stone / Zinc: only there",
                                                                 "Zinc: only there"}));

    here.DeleteMaterial("Beta");
    here.SetMaterialProperty("Stone", "friction", "0.4");
    // Beta has to be deleted before this import. While it holds id 9, Zinc would get id 0, as in
    // the id test above.
    ASSERT_TRUE(here.ImportMaterial(there, "Zinc", "Zinc", true).done());
    EXPECT_EQ(here.Materials().back().id, 9);
    EXPECT_EQ(DiffTables(here, there), std::vector<std::string>{});
}

// Ids differ between the folders, so two partners or two holders there can come down to the same
// pair here. One cell per pair is kept, and each one dropped must be reported so that no data
// vanishes silently.
TEST_F(MaterialImportTest, NamesEqualAsideFromCaseGiveOnePairOneCellAndALineForEachCellLeftOut)
{
    const std::string secondOfName = "another material of that name comes first in the other folder)\n";
    const std::string isDestination = "its namesake here is the destination)\n";
    // Alpha's cells in the Stone table, expected unchanged when no holder named Alpha in the other
    // table has a cell for the source.
    const CellList alphaBefore{{1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}};
    // One import: the other folder's table, the destination, and the cells and messages expected
    // afterwards.
    struct NamesakeCase {
        const char* what;
        std::vector<OtherMaterial> other;
        const char* destination;
        CellList destinationCells;
        CellList alphaCells;  // here's Alpha (4) afterwards
        std::string leftOut;
    };
    // The order of the materials decides, not that of cells or ids. In the first case the cell for
    // 41 is listed first, but Alpha (40) precedes ALPHA in the table, so Z-A stays. In the second
    // ALPHA (41) comes first and its A2-Z wins over the lower id. In the last, Z-D and Z-Z would
    // both become the cell of Dest for itself (20 20), and the source's cell for itself is kept.
    const NamesakeCase cases[] = {
        {"partners Alpha and ALPHA: the first is the namesake",
         {{30, "Zinc", {{41, "Z-A2"}, {40, "Z-A"}}}, {40, "Alpha", {}}, {41, "ALPHA", {}}},
         "Zinc",
         {{4, "Z-A"}},
         alphaBefore,
         " left out: the cell of Zinc for ALPHA (" + secondOfName},
        {"holders Alpha and ALPHA: the second's cell for the source is left out with a line",
         {{30, "Zinc", {}}, {41, "ALPHA", {{30, "A2-Z"}}}, {40, "Alpha", {{30, "A-Z"}}}},
         "Zinc",
         {},
         {{1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}, {30, "A2-Z"}},
         " left out: the cell of Alpha for Zinc (" + secondOfName},
        {"a second material of the source's name, with cells both ways",
         {{30, "Zinc", {{31, "Z-Z2"}, {30, "Z-Z"}}}, {31, "ZINC", {{30, "Z2-Z"}}}},
         "Zinc",
         {{30, "Z-Z"}},
         alphaBefore,
         " left out: the cell of Zinc for ZINC (" + secondOfName + " left out: the cell of ZINC for Zinc (" +
             secondOfName},
        {"the source's cells for itself and for the destination's namesake there",
         {{30, "Zinc", {{50, "Z-D"}, {30, "Z-Z"}}}, {50, "Dest", {{30, "D-Z"}}}},
         "Dest",
         {{20, "Z-Z"}},
         alphaBefore,
         " left out: the cell of Zinc for Dest (" + isDestination + " left out: the cell of Dest for Zinc (" +
             isDestination},
    };
    for (const NamesakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        MaterialDatabase table = here;
        diagnostics.clear();
        ASSERT_TRUE(table.ImportMaterial(TableOf(c.other), "Zinc", c.destination, true).done());
        // The destination is looked up by name because its place varies: a new Zinc is at the end,
        // while Dest stays at index 3.
        EXPECT_EQ(Cells(*table.FindMaterialByName(c.destination)), c.destinationCells);
        EXPECT_EQ(Cells(table.Materials()[1]), c.alphaCells);
        // Only these lines are compared, so the lines about ids do not have to be repeated in each
        // case.
        EXPECT_EQ(LinesStartingWith(diagnostics.text(), " left out:"), c.leftOut);
    }
}

TEST_F(MaterialImportTest, ACopiedCellsLaterCreateCellLinesNameTheNewPair)
{
    // Zinc's cell for Alpha and Alpha's for Zinc each held a second createCell line.
    MaterialDatabase other = TableOf({{30, "Zinc", {}}, {40, "Alpha", {}}});
    // Each pair holds a material and the id of its partner: Zinc with 40 and Alpha with 30. The
    // pointers stay valid because the loop adds cells but no materials.
    for (auto [owner, partnerId] : {std::pair(&other.MaterialsToChange()[0], 40), std::pair(&other.MaterialsToChange()[1], 30)}) {
        AddCell(*owner, partnerId, "first");
        const std::string ids = std::to_string(owner->id) + " " + std::to_string(partnerId);
        // The last argument adds a second createCell with the pair's old ids, 30 40 or 40 30,
        // instead of replacing the first.
        owner->cells.back().properties.SetValue("createCell", ids, true);
        owner->cells.back().properties.SetValue("damageMod", "9.9", true);
    }
    ASSERT_TRUE(here.ImportMaterial(other, "Zinc", "Dest", false).done());
    // Dest is 20 and Alpha 4 here, so 30 40 has to turn into 20 4. Left as it was, the line would
    // name ids of the other folder.
    EXPECT_EQ(LaterCellIds(here.Materials()[3].cells[0]), std::vector<std::string>{"20 4"});
    EXPECT_EQ(LaterCellIds(here.Materials()[1].cells.back()), std::vector<std::string>{"4 20"});
}

TEST_F(MaterialImportTest, AMissingDestinationWithoutCreateOrAMissingSourceChangesNothing)
{
    const MaterialDatabase other = OtherTable(30);
    const MaterialDatabase before = here;
    EXPECT_EQ(here.ImportMaterial(other, "Zinc", "Copper", false).kind, Outcome::Kind::DestinationMissing);
    // Permission to create does not help when the source itself is missing, and Dest must keep
    // what it has.
    EXPECT_EQ(here.ImportMaterial(other, "Copper", "Dest", true).kind, Outcome::Kind::SourceNotInOther);
    EXPECT_EQ(DiffTables(before, here), std::vector<std::string>{});
    EXPECT_EQ(here.Materials().size(), before.Materials().size());
}

// With every id from 0 to 9999 taken, the destination cannot be made: the
// import says which and changes nothing, its first line printed.
TEST(MaterialImport, ADestinationWithoutAFreeIdIsNotCreated)
{
    // The materials have ids only and no names, so the search for Zinc finds no destination and
    // the import has to create one.
    MaterialDatabase full;
    for (int id = 0; id < 10000; ++id)
        full.MaterialsToChange().emplace_back().id = id;
    test::CapturedDiagnostics diagnostics;
    // Zinc's own id 30 is taken as well, so neither the source's id nor a lowest free one is
    // available.
    const Outcome imported = full.ImportMaterial(OtherTable(30), "Zinc", "Zinc", true);
    EXPECT_EQ(imported.kind, Outcome::Kind::CreateFailed);
    EXPECT_EQ(imported.text, "Zinc");
    EXPECT_EQ(diagnostics.text(), "ImportMaterial( Zinc, Zinc )\n");
    // The size shows that no material without an id was left at the end.
    EXPECT_EQ(full.Materials().size(), 10000u);
}

}  // namespace
}  // namespace kestrin
