// The dry-run summary on small hand-made tables.
#include "cli/ChangeSummary.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::AddCell;
using test::AddMaterial;

constexpr char kHeading[] = "Dry run: nothing was written. A save would\n";

// Undo after a delete in the middle: the restored table holds the deleted
// material between others. Only it is new; its neighbours are unchanged.
TEST(SummarizeChanges, MatchesMaterialsByNameAfterADeleteInTheMiddle)
{
    MaterialDatabase restored;
    for (const auto& [id, name] : {std::pair(1, "Alpha"), {2, "Beta"}, {3, "Gamma"}, {4, "Delta"}})
        AddMaterial(restored, id, name);
    MaterialDatabase current = restored;
    current.MaterialsToChange().erase(current.MaterialsToChange().begin() + 2);
    EXPECT_EQ(SummarizeChanges(current, restored, {}, 0), std::string(kHeading) +
                                                              "  create \"Gamma\" with id 3\n"
                                                              "  set 2 properties of \"Gamma\": active, name\n");
}

// A renamed material keeps its id: it is the same material, with a new name.
TEST(SummarizeChanges, MatchesARenamedMaterialById)
{
    MaterialDatabase before;
    for (const auto& [id, name] : {std::pair(1, "Alpha"), {2, "Beta"}, {3, "Gamma"}})
        AddMaterial(before, id, name);
    MaterialDatabase after = before;
    after.MaterialsToChange()[1].properties.SetValue("name", "Renamed");
    after.MaterialsToChange().erase(after.MaterialsToChange().begin());
    EXPECT_EQ(SummarizeChanges(before, after, {}, 0), std::string(kHeading) +
                                                          "  remove \"Alpha\" with id 1 and its 0 cells\n"
                                                          "  set 1 property of \"Renamed\": name\n");
}

// Twins, two materials of one name with one id, are told apart by the one
// the edit left as it was: deleting or renaming the first does not pair it
// with the second.
TEST(SummarizeChanges, TellsTwinsApartByTheOneLeftAsItWas)
{
    MaterialDatabase before;
    AddCell(AddMaterial(before, 3, "Wood"), 3, "first");
    AddMaterial(before, 3, "Wood").properties.SetValue("friction", "7");
    MaterialDatabase deleted = before;
    deleted.MaterialsToChange().erase(deleted.MaterialsToChange().begin());
    EXPECT_EQ(SummarizeChanges(before, deleted, {}, 0),
              std::string(kHeading) + "  remove \"Wood\" with id 3 and its 1 cell\n");
    MaterialDatabase renamed = before;
    renamed.MaterialsToChange()[0].properties.SetValue("name", "Timber");
    EXPECT_EQ(SummarizeChanges(before, renamed, {}, 0),
              std::string(kHeading) + "  set 1 property of \"Timber\": name\n");
}

// Within a material, cells are compared by place, as a save writes them: a
// copy moves a holder's cell for the destination to the end (remove and add)
// unless it was last already (compared in place); a holder without a cell
// for the source keeps its own.
TEST(SummarizeChanges, ComparesTheCellsOfACopysHoldersByPlace)
{
    MaterialDatabase before;
    AddMaterial(before, 1, "Source").properties.SetValue("friction", "0.5");
    AddMaterial(before, 2, "Dest");
    AddCell(before.MaterialsToChange()[1], 1, "dest-source");
    Material& moved = AddMaterial(before, 3, "Moved");
    AddCell(moved, 2, "moved-dest");
    AddCell(moved, 1, "moved-source");
    Material& last = AddMaterial(before, 4, "Last");
    AddCell(last, 1, "last-source");
    AddCell(last, 2, "last-dest");
    AddCell(AddMaterial(before, 5, "Kept"), 2, "kept-dest");
    MaterialDatabase after = before;
    test::CapturedDiagnostics diagnostics;
    ASSERT_TRUE(after.CopyMaterial("Source", "Dest").done());
    EXPECT_EQ(SummarizeChanges(before, after, {{&after.Materials()[1]}}, 0),
              std::string(kHeading) +
                  "  set 1 property of \"Dest\": friction\n"
                  "  replace the 1 cell of \"Dest\" with 0\n"
                  "  remove 1 cell from \"Moved\"\n"
                  "  add 1 cell to \"Moved\"\n"
                  "  set 2 properties of the cell of \"Last\" for \"Dest\": createCell, tag\n");
}

// Each property after is compared with the first of its key before: a key
// given twice with two values, though unchanged, is set, and so is a key
// whose letter case alone changed.
TEST(SummarizeChanges, ComparesEachKeyWithItsFirstValueBefore)
{
    MaterialDatabase before;
    AddMaterial(before, 1, "Twice").properties.SetValue("friction", "1");
    before.MaterialsToChange()[0].properties.SetValue("friction", "2", true);
    AddMaterial(before, 2, "Cased").properties.SetValue("Colour", "red");
    MaterialDatabase after = before;
    PropertyList& cased = after.MaterialsToChange()[1].properties;
    cased = PropertyList();
    cased.SetValue("active", "2");
    cased.SetValue("name", "Cased");
    cased.SetValue("colour", "red");
    EXPECT_EQ(SummarizeChanges(before, after, {}, 0), std::string(kHeading) +
                                                          "  set 1 property of \"Twice\": friction\n"
                                                          "  set 1 property of \"Cased\": colour\n");
}

// Loaded cells of the same bytes are compared as any others: a key given
// twice with two values is set though unchanged, whether the table after is
// a copy of the one before or a load of the same bytes; a cell whose bytes
// differ is told by its keys.
TEST(SummarizeChanges, ComparesLoadedCellsAsAnyOthers)
{
    const std::string define = "Material.active 1\r\nMaterial.name \"Stone\"\r\n"
                               "Material.active 2\r\nMaterial.name \"Wood\"\r\n";
    const std::string twice = "MaterialManager.createCell 1 2\r\n"
                              "MaterialManager.friction 0.5\r\nMaterialManager.friction 0.7\r\n";
    const std::string plain = "MaterialManager.createCell 2 1\r\nMaterialManager.friction 0.4\r\n"
                              "MaterialManager.sound s_ws\r\n";
    const std::string setTwice = "  set 1 property of the cell of \"Stone\" for \"Wood\": friction\n";
    const MaterialDatabase before = test::LoadedTable(define, twice + plain);
    ASSERT_TRUE(before.Materials().at(1).cells.at(0).properties.KeptLines(kSettingsLinePrefix));
    struct LoadedCase {
        const char* after;
        MaterialDatabase table;
        std::string expected;
    };
    const LoadedCase cases[] = {
        {"a copy of the table", before, setTwice},
        {"the same bytes loaded again", test::LoadedTable(define, twice + plain), setTwice},
        {"a cell's value and a key gone",
         test::LoadedTable(define, twice + "MaterialManager.createCell 2 1\r\nMaterialManager.friction 0.6\r\n"),
         setTwice + "  set 1 property of the cell of \"Wood\" for \"Stone\": friction\n"
                    "  remove 1 property of the cell of \"Wood\" for \"Stone\": sound\n"},
    };
    for (const LoadedCase& c : cases)
        EXPECT_EQ(SummarizeChanges(before, c.table, {}, 0), kHeading + c.expected) << c.after;
}

}  // namespace
}  // namespace kestrin
