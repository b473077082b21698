/*
 * Checks how a free material id is found, how a material is created and how one material is copied
 * onto another. The id and creation tests build bare tables in memory. The copy tests start from
 * the shared Stone table and compare cells as pairs of partner id and tag, in order, so the
 * position of an added cell is checked too. They reach materials by index: 0 is Stone, 1 Alpha, 2
 * Beta and 3 Dest, and a material added by a test gets index 4. The last test goes through files:
 * load, copy twice, save, load into a second table and compare property by property.
 */
#include "model/table/MaterialDatabase.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kestrin {
namespace {

using test::AddCell;
using test::AddMaterial;
using test::CapturedDiagnostics;
using test::Cells;

TEST(FindFreeMaterialId, ReturnsLowestUnusedFromZeroTo9999)
{
    MaterialDatabase database;
    EXPECT_EQ(database.FindFreeMaterialId(), 0);
    // With 3, 0 and 1 taken the first gap is 2, so neither the order of the materials nor the
    // highest id decides.
    for (const int id : {3, 0, 1})
        AddMaterial(database, id, "m" + std::to_string(id));
    EXPECT_EQ(database.FindFreeMaterialId(), 2);

    MaterialDatabase full;
    // Slots 0 to 9999 hold their own index and the last slot holds -1, so an id outside the range
    // sits among the used ones and must not disturb the search.
    std::vector<int> ids(10001);
    for (int i = 0; i <= 10000; ++i)
        ids[i] = i == 10000 ? -1 : i;
    // The fixed seed gives the same order on each run, so a failure can be repeated.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    for (const int id : ids)
        full.MaterialsToChange().emplace_back().id = id;
    EXPECT_EQ(full.FindFreeMaterialId(), -1);
    // A failed creation must leave nothing behind: the size stays at 10001, with no half-made
    // material at the end.
    EXPECT_EQ(full.CreateMaterial("none"), std::nullopt);
    EXPECT_EQ(full.Materials().size(), 10001u);

    // Once 9999 is free it is found; 10000 is never a candidate.
    std::find_if(full.MaterialsToChange().begin(), full.MaterialsToChange().end(), [](const Material& m) { return m.id == 9999; })->id =
        10000;
    // The table still has 10001 entries, so the answer depends on which ids are held and not on
    // how many materials there are.
    EXPECT_EQ(full.FindFreeMaterialId(), 9999);
}

TEST(FindFreeMaterialId, CreatedMaterialGetsTheOneFreeIdAmongTenThousand)
{
    MaterialDatabase database;
    // 7919 and 9999 share no factor, so the products modulo 9999 hit each id once: i = 1 gives
    // 7919, i = 2 gives 15838 - 9999 = 5839. The largest product, about 79 million, fits in an
    // int.
    for (int i = 0; i < 9999; ++i)
        database.MaterialsToChange().emplace_back().id = (i * 7919) % 9999;  // every id 0..9998, shuffled
    database.MaterialsToChange().emplace_back().id = 42;                      // and one repeated
    // There are 10000 materials but only 9999 different ids, because 42 occurs twice. A search
    // that took the count for the number of used ids would report a full table.
    EXPECT_EQ(database.FindFreeMaterialId(), 9999);
    // The result is the index of the new material, 10000, and not its id, which is 9999.
    EXPECT_EQ(database.CreateMaterial("last"), 10000u);
    EXPECT_EQ(database.FindFreeMaterialId(), -1);
}

TEST(CreateMaterial, AppendsActiveNameTypeWithTheLowestFreeId)
{
    MaterialDatabase database;
    for (int id = 0; id < 12; ++id)
        AddMaterial(database, id, "m");
    // Ids 0 to 11 are taken, so index and id are both 12 here. The quotes and the trailing space
    // must be stored as given, neither escaped nor trimmed.
    EXPECT_EQ(database.CreateMaterial("New \"One\" "), 12u);
    const Material& created = database.Materials().back();
    EXPECT_EQ(created.id, 12);
    // The order of the properties counts as well: active, which repeats the id as text, then name,
    // then type.
    EXPECT_EQ(std::vector<PropertyView>(created.properties.begin(), created.properties.end()),
              (std::vector<PropertyView>{{"active", "12"}, {"name", "New \"One\" "}, {"type", "0"}}));
    EXPECT_TRUE(created.cells.empty());
}

// GoogleTest makes a new fixture object for each test, so changes to the table do not carry over
// from one test to the next.
class CopyMaterialTest : public ::testing::Test {
protected:
    // The source is Stone, the destination Dest.
    void SetUp() override { test::AddStoneTable(database); }

    MaterialDatabase database;
    // Collects the printed lines of successive calls, so a test can compare the whole output at
    // once.
    CapturedDiagnostics diagnostics;
};

TEST_F(CopyMaterialTest, CopiesPropertiesAndCellsAndTwinsOtherMaterialsCells)
{
    // Both names are found in spite of their letter case, and the first line prints them as the
    // caller spelled them.
    ASSERT_TRUE(database.CopyMaterial("stone", "DEST").done());
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( stone, DEST )\n srcID: 1 -> destID: 20\n");

    const Material& destination = database.Materials()[3];
    EXPECT_EQ(destination.id, 20);
    // The type and friction come from Stone, while active keeps the destination's own id. The name
    // becomes DEST as passed in the call, although the table held it as Dest.
    EXPECT_EQ(std::vector<PropertyView>(destination.properties.begin(), destination.properties.end()),
              (std::vector<PropertyView>{{"active", "20"}, {"name", "DEST"}, {"type", "3"}, {"friction", "0.9"}}));
    // Partner ids are copied unchanged: Stone's cell for itself, partner 1, becomes Dest's cell
    // for Stone and not one for Dest.
    EXPECT_EQ(Cells(destination), (std::vector<std::pair<int, std::string>>{{4, "S-A"}, {9, "S-B"}, {1, "S-S"}}));
    // Copied cells keep the createCell text of their originals until the next save.
    EXPECT_EQ(*destination.cells[0].properties.GetValue("createCell"), "1 4");

    EXPECT_EQ(Cells(database.Materials()[0]),
              (std::vector<std::pair<int, std::string>>{{4, "S-A"}, {9, "S-B"}, {1, "S-S"}, {20, "S-S"}}));
    // Both of Alpha's cells for Stone get a twin. The twins go to the end in the order of their
    // originals, and the cell for 7 is left alone.
    EXPECT_EQ(Cells(database.Materials()[1]), (std::vector<std::pair<int, std::string>>{
                                                {1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}, {20, "A-S1"}, {20, "A-S2"}}));
    // Beta's old cell for Dest goes: the new one, last, is its only cell for Dest.
    EXPECT_EQ(Cells(database.Materials()[2]), (std::vector<std::pair<int, std::string>>{{1, "B-S"}, {20, "B-S"}}));
    EXPECT_EQ(*database.Materials()[0].Name(), "Stone");
}

TEST_F(CopyMaterialTest, OnlyMaterialsThatGainACellForTheDestinationLoseTheirOld)
{
    // Gamma has two cells for Dest and none for Stone; Alpha gains two.
    Material& gamma = AddMaterial(database, 30, "Gamma");
    AddCell(gamma, 20, "G-D1");
    AddCell(gamma, 20, "G-D2");
    // Alpha now holds five cells, two of them for Dest. The copy drops those two and appends two
    // twins, so the count is five again and only the tags show the change.
    AddCell(database.MaterialsToChange()[1], 20, "A-D");
    AddCell(database.MaterialsToChange()[1], 20, "A-D2");
    ASSERT_TRUE(database.CopyMaterial("Stone", "Dest").done());
    // Gamma has no cell for id 1 and so gains nothing. Removing its cells for 20 would lose data
    // with no replacement.
    EXPECT_EQ(Cells(database.Materials()[4]), (std::vector<std::pair<int, std::string>>{{20, "G-D1"}, {20, "G-D2"}}));
    EXPECT_EQ(Cells(database.Materials()[1]), (std::vector<std::pair<int, std::string>>{
                                                {1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}, {20, "A-S1"}, {20, "A-S2"}}));
}

TEST_F(CopyMaterialTest, CopyingAgainChangesNoOtherMaterialsCells)
{
    ASSERT_TRUE(database.CopyMaterial("Stone", "Dest").done());
    const MaterialDatabase once = database;
    // The second run removes the cells for 20 that the first one added and builds equal ones from
    // the same cells for 1, so the result is stable.
    ASSERT_TRUE(database.CopyMaterial("Stone", "Dest").done());
    // Dest takes Stone's cells again, now with Stone's new cell for Dest.
    for (std::size_t m = 0; m < 3; ++m)
        EXPECT_EQ(Cells(database.Materials()[m]), Cells(once.Materials()[m])) << m;
}

TEST_F(CopyMaterialTest, SourceCellForTheDestinationBecomesACellForItself)
{
    AddCell(database.MaterialsToChange()[0], 20, "S-D");
    ASSERT_TRUE(database.CopyMaterial("Stone", "Dest").done());
    // Dest must take Stone's cells before Stone's own cell for 20 is replaced. In the other order
    // Dest would end with S-S here and S-D would be lost.
    EXPECT_EQ(Cells(database.Materials()[3]).back(), (std::pair<int, std::string>{20, "S-D"}));
    // The source gains a cell for Dest from its cell for itself, in place of its own.
    EXPECT_EQ(Cells(database.Materials()[0]),
              (std::vector<std::pair<int, std::string>>{{4, "S-A"}, {9, "S-B"}, {1, "S-S"}, {20, "S-S"}}));
}

TEST_F(CopyMaterialTest, MissingNamesChangeNothing)
{
    const std::vector<std::pair<int, std::string>> before = Cells(database.Materials()[1]);
    EXPECT_EQ(database.CopyMaterial("Nope", "Dest").kind, Outcome::Kind::SourceNotFound);
    EXPECT_EQ(database.CopyMaterial("Stone", "Nowhere").kind, Outcome::Kind::DestinationMissing);
    EXPECT_EQ(diagnostics.text(),
              "CopyMaterial( Nope, Dest )\n ERROR! Unable to find a material defined of the name: Nope\n"
              "CopyMaterial( Stone, Nowhere )\n ERROR! Unable to find a material defined of the name: Nowhere\n");
    EXPECT_EQ(Cells(database.Materials()[1]), before);
    // A copy that goes through drops the property extra from Dest, so finding it here shows that
    // the destination was not cleared before the lookup failed.
    EXPECT_EQ(*database.Materials()[3].properties.GetValue("extra"), "gone");
}

TEST_F(CopyMaterialTest, SharedIdTwinsCellsForThatIdInOtherMaterials)
{
    // Twin has the same id as Stone, so a cell for id 1 stands for both and the copy has no second
    // id to make twins for.
    Material& twin = AddMaterial(database, 1, "Twin");
    AddCell(twin, 4, "T-A");
    ASSERT_TRUE(database.CopyMaterial("Stone", "Twin").done());
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( Stone, Twin )\n srcID: 1 -> destID: 1\n");
    // The other materials' cells for id 1 are Twin's already: none doubles.
    EXPECT_EQ(Cells(database.Materials()[0]).size(), 3u);
    EXPECT_EQ(Cells(database.Materials()[1]),
              (std::vector<std::pair<int, std::string>>{{1, "A-S1"}, {7, "A-7"}, {1, "A-S2"}}));
    EXPECT_EQ(Cells(database.Materials()[2]), (std::vector<std::pair<int, std::string>>{{1, "B-S"}, {20, "B-D"}}));
    // Twin's own cell T-A is gone, replaced by Stone's three.
    EXPECT_EQ(Cells(database.Materials()[4]), Cells(database.Materials()[0]));
}

TEST_F(CopyMaterialTest, CopyOntoItselfDoublesNoCell)
{
    const MaterialDatabase before = database;
    // Source and destination are the same object here, so clearing the destination before reading
    // the source would lose the cells.
    ASSERT_TRUE(database.CopyMaterial("Stone", "STONE").done());
    for (std::size_t m = 0; m < database.Materials().size(); ++m)
        EXPECT_EQ(Cells(database.Materials()[m]), Cells(before.Materials()[m])) << m;
}

TEST_F(CopyMaterialTest, CreatedDestinationTakesEveryPropertyOfTheSource)
{
    // The number returned is the index. The id is 0, the lowest one that Stone, Alpha, Beta and
    // Dest (1, 4, 9, 20) leave free.
    ASSERT_EQ(database.CreateMaterial("Fresh"), 4u);
    ASSERT_TRUE(database.CopyMaterial("Stone", "Fresh").done());
    const Material& created = database.Materials()[4];
    EXPECT_EQ(created.id, 0);
    // Creation set the type to 0, and the copy must replace that value instead of adding a second
    // type.
    EXPECT_EQ(*created.properties.GetValue("type"), "3");
    EXPECT_EQ(*created.properties.GetValue("active"), "0");
    EXPECT_EQ(Cells(created).size(), 3u);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// A file with two cells for one pair loads them as one cell holding a second
// createCell. Copied to another pair, that line names the new pair, so the
// copy's lines stay in the copy's cell when the files are saved and loaded.
TEST(CopyMaterialFiles, ACellWithASecondCreateCellKeepsItsLinesInTheCopy)
{
    test::ScratchFolder folder;
    test::WriteFile(kDefineFileName,
                    "Material.active 1\r\nMaterial.name \"A\"\r\n\r\n"
                    "Material.active 2\r\nMaterial.name \"B\"\r\n\r\n"
                    "Material.active 3\r\nMaterial.name \"C\"\r\n\r\n");
    // The friction follows the first createCell line and the damage the second, so the one loaded
    // cell has properties on both sides of its inner createCell.
    test::WriteFile(kSettingsFileName,
                    "MaterialManager.createCell 1 2\r\nMaterialManager.friction 0.5\r\n"
                    "MaterialManager.createCell 1 2\r\nMaterialManager.damage 7\r\n");
    CapturedDiagnostics quiet;
    MaterialDatabase table;
    ASSERT_EQ(table.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(table.LoadSettings(kSettingsFileName), 0);
    // A's cell for B (1 2) gets a twin for C, whose inner line must read 1 3. If it still read 1
    // 2, the damage after it would load into the cell for B.
    ASSERT_TRUE(table.CopyMaterial("B", "C").done());  // A gains a cell for C
    ASSERT_TRUE(table.CopyMaterial("A", "B").done());  // B gets A's cells
    ASSERT_EQ(test::SaveDefinitions(table, kDefineFileName), 0);
    ASSERT_EQ(test::SaveSettings(table, kSettingsFileName), 0);

    // A second, empty table makes sure that what is compared came from the files alone.
    MaterialDatabase loaded;
    ASSERT_EQ(loaded.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(loaded.LoadSettings(kSettingsFileName), 0);
    ASSERT_EQ(loaded.Materials().size(), table.Materials().size());
    for (std::size_t m = 0; m < table.Materials().size(); ++m) {
        SCOPED_TRACE(m);
        // This has to be an ASSERT, since the loop below uses the same index for both cell lists.
        ASSERT_EQ(loaded.Materials()[m].cells.size(), table.Materials()[m].cells.size());
        for (std::size_t c = 0; c < table.Materials()[m].cells.size(); ++c) {
            const PropertyList& saved = table.Materials()[m].cells[c].properties;
            const PropertyList& read = loaded.Materials()[m].cells[c].properties;
            // With both end iterators given, lists of different length compare unequal instead of
            // being read past their end.
            EXPECT_TRUE(std::equal(saved.begin(), saved.end(), read.begin(), read.end()));
        }
    }
}

}  // namespace
}  // namespace kestrin
