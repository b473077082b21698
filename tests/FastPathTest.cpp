// The loaders' fast road must give exactly what the plain one gives: the
// script stream the same tokens and failures as ReadScriptFile, the indexes the first match in
// list order, packed property lists the same contents as Property records.
#include "model/MaterialDatabase.h"
#include "script/ScriptReader.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// A file cut by the reader's first piece of 1 MiB `before` bytes before
// "\r\n split line\r\n": a CR LF pair or a line cut in two.
std::string AcrossPieces(std::size_t before)
{
    std::string bytes;
    // The key number, the run of blanks and the value vary from line to line, so tokens start at
    // changing offsets. The loop may run past 1 MiB; the resize below cuts the excess.
    for (int i = 0; bytes.size() < (std::size_t{1} << 20); ++i)
        bytes += "MaterialManager.k" + std::to_string(i % 97) + std::string(i % 7, ' ') + "v\t" + std::to_string(i) + "\r\n";
    // With `before` 1 the CR is the last byte of the first piece and the LF opens the second. With
    // 6 the first piece ends after "\r\n spl" and the second begins with "it line". The cut may
    // also leave the line in front of it incomplete, which does not matter here.
    bytes.resize((std::size_t{1} << 20) - before);
    bytes += "\r\n split line\r\n";
    // More lines follow the split, so an error in carrying bytes over from the first piece would
    // also disturb lines after it.
    for (int i = 0; i < 1000; ++i)
        bytes += "after " + std::to_string(i) + "\n";
    return bytes;
}

// Every file here is at least 8 bytes, so the size check never interferes.
const std::string kStreamCases[] = {
    "alpha beta\r\ngamma\n\n  delta\r\repsilon",
    "two  blanks   three    four\ttab\t\ttabs \t mixed\n",
    "trailing one \ntrailing two  \ntrailing three   \n",
    "\xEF\xBB\xBF" "after the mark\n",
    "\xE9t\xE9 high\n\x01 low\x7F\n",
    "   \t \r\n\r\n\t\t",
    "key \"quoted name\" \t\"\"\n",
    std::string(499, 'x') + "\n" + std::string(200, ' ') + std::string(499, 'y'),
    AcrossPieces(1),
    AcrossPieces(6),
};

class ScriptStreamCases : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptStreamCases, GivesTheTokensAndValuesOfReadScriptFile)
{
    ScratchFolder folder;
    WriteFile("script.con", GetParam());
    ScriptLines expected;
    FileFingerprint expectedFingerprint;
    // An assertion rather than an expectation, since everything below is compared with this
    // result.
    ASSERT_EQ(ReadScriptFile("script.con", expected, &expectedFingerprint), 0);

    ScriptStream stream;
    FileFingerprint fingerprint;
    ASSERT_EQ(stream.Open("script.con", &fingerprint), 0);
    std::vector<std::string_view> tokens;
    std::string scratch;
    ScriptLines got;
    // Next returns 1 for a line with tokens. Any other value ends the loop: 0 at the end of the
    // file, -1 on a failure.
    while (stream.Next(tokens) == 1) {
        // The views are copied into strings at once, so `got` does not depend on what the
        // following call of Next does with the text behind them.
        got.emplace_back(tokens.begin(), tokens.end());
        // `first` runs up to and including the token count, so joining no tokens at all is
        // compared too. For a line of three tokens that is four joins, from 0 to 3.
        for (std::size_t first = 0; first <= tokens.size(); ++first)
            EXPECT_EQ(JoinedTokens(tokens, first, scratch), JoinTokens(got.back(), first));
    }
    EXPECT_EQ(got, expected);
    // Looked at after the loop, when the stream has been read to its end; size and hash must cover
    // the whole file, not just its first piece.
    EXPECT_TRUE(fingerprint.known);
    EXPECT_EQ(fingerprint.size, expectedFingerprint.size);
    EXPECT_EQ(fingerprint.hash, expectedFingerprint.hash);
}

INSTANTIATE_TEST_SUITE_P(Reader, ScriptStreamCases, ::testing::ValuesIn(kStreamCases));

TEST(ScriptStream, FailsAsReadScriptFileDoesWhateverLinesCameFirst)
{
    using namespace std::string_literals;
    ScratchFolder folder;
    std::string manyLines;
    // 3 << 19 is 1.5 MiB, so whatever is appended after these lines lies beyond the reader's first
    // piece of 1 MiB.
    while (manyLines.size() < (std::size_t{3} << 19))
        manyLines += "MaterialManager.friction 0.5\r\n";
    // The flag says whether the file is accepted. A line of 499 characters passes and one of 500
    // does not, counted without leading blanks. A lone CR ends a line as well, so 300 + CR + 300
    // is two short lines and is accepted.
    const std::pair<std::string, bool> cases[] = {
        {manyLines + std::string(500, 'z') + "\r\n", false},               // late, in a later piece
        {manyLines + "a\r" + std::string(500, 'z') + "\rb", false},        // lone CRs end the lines around it
        {std::string(300, 'a') + "\r" + std::string(300, 'b') + "\n" + manyLines, true},
        {manyLines + "\t  " + std::string(499, 'z'), true},                // leading blanks do not count
        {std::string(1000, 'q'), false},                                    // one line, no line end at all
        {std::string(600, 'q') + "\n" + manyLines + "zero\0byte"s, false}, // the zero byte is reported, not the line
        {"zero\0byte\n"s + manyLines + std::string(600, 'q'), false},
    };
    for (const auto& [bytes, accepted] : cases) {
        WriteFile("script.con", bytes);
        CapturedDiagnostics plain;
        ScriptLines lines;
        const int expected = ReadScriptFile("script.con", lines);
        // The text is copied before the second capture starts, because both captures are alive
        // from then on.
        const std::string expectedOutput = plain.text();
        EXPECT_EQ(expected, accepted ? 0 : -1);

        CapturedDiagnostics streamed;
        ScriptStream stream;
        // Open succeeds even for the files that are refused; their failure is reported by Next.
        ASSERT_EQ(stream.Open("script.con"), 0);
        std::vector<std::string_view> tokens;
        int result = 0;
        // The tokens do not matter here. The loop reads until Next returns something other than 1,
        // and that last value is the stream's verdict on the file.
        while ((result = stream.Next(tokens)) == 1) {
        }
        EXPECT_EQ(result, expected);
        // The messages must match as well as the results, so a file with both a long line and a
        // zero byte has to give the same error on both roads.
        EXPECT_EQ(streamed.text(), expectedOutput);
    }
}

// Ids 3, 5, 3, 5: the second of each id must never get a cell.
MaterialDatabase TableWithRepeatedIds()
{
    MaterialDatabase database;
    for (const int id : {3, 5, 3, 5}) {
        // The reference is used within this round alone, since the next emplace_back may move the
        // materials.
        Material& material = database.materials.emplace_back();
        material.id = id;
        // The names repeat along with the ids: m3, m5, m3, m5.
        material.properties.SetValue("active", std::to_string(id));
        material.properties.SetValue("name", "m" + std::to_string(id));
    }
    return database;
}

// Turns the cells into plain values that can be compared in one step. Order and repeated keys are
// kept, so a line put into the wrong cell or at the wrong place shows up.
std::vector<std::pair<int, std::vector<std::string>>> CellValues(const Material& material)
{
    std::vector<std::pair<int, std::vector<std::string>>> cells;
    for (const MaterialCell& cell : material.cells) {
        std::vector<std::string> values;
        for (const Property& property : cell.properties)
            values.push_back(property.key + "=" + property.value);
        cells.emplace_back(cell.partnerId, std::move(values));
    }
    return cells;
}

TEST(IndexedSearch, CreateCellGoesToTheFirstMaterialAndItsFirstCellForThePartner)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    // Two cells for partner 8 from before the load: lines for 8 reopen the first.
    for (const char* tag : {"old", "older"}) {
        // Added straight to the table, not by a load, so the index must also take in cells that
        // were there before LoadSettings.
        MaterialCell& cell = database.materials[0].cells.emplace_back();
        cell.partnerId = 8;
        cell.properties.SetValue("tag", tag, true);
    }
    // Owners alternate between 3 and 5, so the lookup cannot just stay with the last cell. "+3 009
    // more" is read as ids 3 and 9 and reopens the cell made by "3 9", while its text is stored as
    // written.
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 3 8\r\n"
              "MaterialManager.a 1\r\n"
              "MaterialManager.createCell 5 1\r\n"
              "MaterialManager.b 2\r\n"
              "MaterialManager.createCell 3 9\r\n"
              "MaterialManager.c 3\r\n"
              "MaterialManager.createCell 5 1\r\n"
              "MaterialManager.d 4\r\n"
              "MaterialManager.createCell +3 009 more\r\n"
              "MaterialManager.e 5\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    using Cells = std::vector<std::pair<int, std::vector<std::string>>>;
    // The lines for "3 8" follow "tag=old" in the first cell for 8, and "older" is left alone. The
    // reopened cell for 9 holds a second createCell entry rather than a replaced one.
    EXPECT_EQ(CellValues(database.materials[0]),
              (Cells{{8, {"tag=old", "createCell=3 8", "a=1"}},
                     {8, {"tag=older"}},
                     {9, {"createCell=3 9", "c=3", "createCell=+3 009 more", "e=5"}}}));
    EXPECT_EQ(CellValues(database.materials[1]),
              (Cells{{1, {"createCell=5 1", "b=2", "createCell=5 1", "d=4"}}}));
    // These two share the ids 3 and 5 with the first two materials, and none of the lines reached
    // them.
    EXPECT_TRUE(database.materials[2].cells.empty());
    EXPECT_TRUE(database.materials[3].cells.empty());
}

TEST(IndexedSearch, FirstMatchesHoldAfterCreateCopyAndASecondLoad)
{
    ScratchFolder folder;
    // "Rock" and "ROCK" are equal names with ids 0 and 2. The key NAME in capitals must still
    // count as the name of Sand.
    WriteFile(kDefineFileName,
              "Material.active 0\r\nMaterial.name \"Rock\"\r\n\r\n"
              "Material.active 1\r\nMaterial.NAME Sand\r\n\r\n"
              "Material.active 2\r\nMaterial.name \"ROCK\"\r\n\r\n");
    // The cell for (1, 3) names a partner that does not exist yet; a material with id 3 is created
    // further down, after this load.
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 0 0\r\nMaterialManager.t rock-rock\r\n"
              "MaterialManager.createCell 0 1\r\nMaterialManager.t rock-sand\r\n"
              "MaterialManager.createCell 1 0\r\nMaterialManager.t sand-rock\r\n"
              "MaterialManager.createCell 1 3\r\nMaterialManager.t sand-three\r\n"
              "MaterialManager.createCell 2 0\r\nMaterialManager.t second-rock\r\n");
    MaterialDatabase database;
    CapturedDiagnostics diagnostics;
    ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    // Names repeat without regard to case: the first in table order wins,
    // before and after a material of the same name is appended.
    EXPECT_EQ(database.FindMaterialByName("rock"), &database.materials[0]);
    // Ids 0, 1 and 2 are taken, so 3 is the lowest free one.
    EXPECT_EQ(database.FindFreeMaterialId(), 3);
    // The new "sand" becomes the material at position 3, which here equals its id. The lookup
    // after it must still find the older Sand at position 1.
    ASSERT_EQ(database.CreateMaterial("sand"), 3);
    EXPECT_EQ(database.FindMaterialByName("SAND"), &database.materials[1]);
    EXPECT_EQ(database.FindFreeMaterialId(), 4);
    ASSERT_EQ(database.CreateMaterial("Dest"), 4);
    // The source is the first "Rock" with id 0. Dest takes over its two cells, for 0 and 1, and
    // each material with a cell for 0 gets a twin of it for Dest's id 4.
    ASSERT_EQ(database.CopyMaterial("ROCK", "Dest"), 0);
    EXPECT_EQ(database.materials[4].cells.size(), 2u);

    // Sand's cell for the source was twinned for Dest (id 4): a second load's
    // line for (1, 4) reopens that twin, (1, 3) Sand's own cell for 3, and
    // (4, 0) Dest's first cell for 0, copied from the source's.
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 1 4\r\nMaterialManager.u again\r\n"
              "MaterialManager.createCell 4 0\r\nMaterialManager.u dest\r\n"
              "MaterialManager.createCell 1 3\r\nMaterialManager.u three\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    using Cells = std::vector<std::pair<int, std::vector<std::string>>>;
    // The twin still carries "createCell=1 0" from the cell it was copied from, yet the line for
    // (1, 4) finds it. The cell's partner id decides, not the stored text.
    EXPECT_EQ(CellValues(database.materials[1]),
              (Cells{{0, {"createCell=1 0", "t=sand-rock"}},
                     {3, {"createCell=1 3", "t=sand-three", "createCell=1 3", "u=three"}},
                     {4, {"createCell=1 0", "t=sand-rock", "createCell=1 4", "u=again"}}}));
    // Dest's cells also keep the source's createCell text, "0 0" and "0 1", and the line for (4,
    // 0) is added to the first of them.
    EXPECT_EQ(CellValues(database.materials[4]),
              (Cells{{0, {"createCell=0 0", "t=rock-rock", "createCell=4 0", "u=dest"}},
                     {1, {"createCell=0 1", "t=rock-sand"}}}));
    // The second "ROCK" was never taken for the source; as any other material
    // with a cell for the source, it gained a twin.
    EXPECT_EQ(database.materials[0].cells.back().partnerId, 4);
    EXPECT_EQ(CellValues(database.materials[2]),
              (Cells{{0, {"createCell=2 0", "t=second-rock"}}, {4, {"createCell=2 0", "t=second-rock"}}}));
}

TEST(IndexedSearch, CreatedMaterialGetsTheOneFreeIdAmongTenThousand)
{
    MaterialDatabase database;
    // 7919 and 9999 have no common factor, so the products modulo 9999 hit each id from 0 to 9998
    // once: 0, 7919, 5839 and so on.
    for (int i = 0; i < 9999; ++i)
        database.materials.emplace_back().id = (i * 7919) % 9999;  // every id 0..9998, shuffled
    database.materials.emplace_back().id = 42;                      // and one repeated
    // There are 10000 materials but 9999 different ids, so counting materials instead of ids would
    // miss that 9999 is free.
    EXPECT_EQ(database.FindFreeMaterialId(), 9999);
    // The result is the position in the table, not the id: the material is appended at 10000 and
    // takes the id 9999.
    EXPECT_EQ(database.CreateMaterial("last"), 10000);
    // With ids 0 to 9999 all in use, -1 says that none is free.
    EXPECT_EQ(database.FindFreeMaterialId(), -1);
}

TEST(PackedProperties, BehaveAsRecordsThroughCopiesAndChanges)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    // The tab between "one" and "two" comes back as a single blank. The second "key" differs from
    // the first in letter case alone and is still kept as an entry of its own.
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 3 3\r\n"
              "MaterialManager.Key one\ttwo\r\n"
              "MaterialManager.key second\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    // A reference to the list inside the table, not a copy, so the checks below would notice a
    // change to `copy` reaching back into it.
    const PropertyList& loaded = database.materials[0].cells.at(0).properties;

    PropertyList copy;
    loaded.CopyTo(copy);
    // Changes the first entry whose key matches without regard to case and leaves its spelling as
    // "Key". Neither this call nor the next appends an entry, so the size stays 3.
    copy.SetValue("KEY", "changed");
    copy.SetValue("createCell", "3 3");  // equal value: nothing changes
    EXPECT_EQ(*loaded.GetValue("key"), "one two");
    EXPECT_EQ(*copy.GetValue("key"), "changed");
    EXPECT_EQ(copy[1].key, "Key");
    EXPECT_EQ(copy.size(), 3u);

    // Saving puts the ids into every cell and writes the lists as they are.
    database.materials[0].id = 4;
    // The stored text is still "createCell 3 3", but the line is written from the current ids as
    // "4 3". Both entries for the key are written too, in their order.
    ASSERT_EQ(database.SaveSettings(kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName),
              "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n"
              "MaterialManager.createCell 4 3\r\n"
              "MaterialManager.Key one two\r\n"
              "MaterialManager.key second\r\n");
}

TEST(SettingsLoad, CreateCellErrorBeforeAnUnreadablePartChangesNothing)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    // Two faults in one file: the third line lacks its second id, and a later line is too long to
    // read. The first two lines are correct and would make a cell if lines were applied as they
    // were read.
    WriteFile(kSettingsFileName, "MaterialManager.createCell 3 5\r\nMaterialManager.a 1\r\n"
                                 "MaterialManager.createCell 5\r\n" +
                                     std::string(500, 'x') + "\r\n");
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    // The unreadable line is the one reported, although the bad createCell stands before it.
    EXPECT_EQ(diagnostics.text(), "ERROR! Line length > 500!\n ERROR! Unable to parse file: " +
                                      std::string(kSettingsFileName) + "\n");
    // The correct cell for (3, 5) is dropped along with the rest of the file.
    EXPECT_TRUE(database.materials[0].cells.empty());
}

TEST(PackedProperties, FailedSecondLoadLeavesLoadedCellsAsTheyWere)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    WriteFile(kSettingsFileName, "MaterialManager.createCell 3 5\r\nMaterialManager.a 1\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    std::string late = "MaterialManager.createCell 3 5\r\nMaterialManager.b 2\r\n";
    // These lines take up more than 2 MiB, so the line that fails lies well past the first piece,
    // after tens of thousands of good cells.
    for (int i = 0; i < 60000; ++i)
        late += "MaterialManager.createCell 5 " + std::to_string(i) + "\r\n";
    WriteFile(kSettingsFileName, late + std::string(500, 'x') + "\r\n");
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! Line length > 500!\n ERROR! Unable to parse file: " +
                                      std::string(kSettingsFileName) + "\n");
    using Cells = std::vector<std::pair<int, std::vector<std::string>>>;
    // "b=2" was meant for this very cell and must not be in it, nor may any of the 60000 cells
    // have reached the material with id 5.
    EXPECT_EQ(CellValues(database.materials[0]), (Cells{{5, {"createCell=3 5", "a=1"}}}));
    EXPECT_TRUE(database.materials[1].cells.empty());
}

}  // namespace
}  // namespace kestrin
