/*
 * Checks that cell settings survive the way from file to material table and back. A test builds or
 * loads a table, writes a settings file, loads it with LoadSettings and compares the cells, the
 * diagnostics or the bytes of a later save. Materials must be in the table before the settings are
 * loaded, because a createCell line finds its owner by id and a line without an owner is passed
 * over. The last two tests compare the shortcuts, lines kept from the file and lines split without
 * tokens, with the plain way of doing the same work.
 */
#include "model/table/MaterialDatabase.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialFileFormat.h"
#include "script/ScriptReader.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::ReplaceFile;
using test::WriteFile;

// A save begins with these bytes, and a table without cells saves as nothing else.
const char kHeader[] = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";

// Materials with ids 1, 2, 1 (a duplicate) and 7, all without cells.
MaterialDatabase TableWithIds(std::initializer_list<int> ids)
{
    MaterialDatabase database;
    for (const int id : ids) {
        Material& material = database.MaterialsToChange().emplace_back();
        material.id = id;
        material.properties.SetValue("active", std::to_string(id));
    }
    return database;
}

// Property lines belong to the latest createCell line. Friction 9 comes before any, and "lost"
// follows one whose owner 99 is not in the table, so both are dropped. A createCell without
// arguments is passed over and leaves the open cell alone: damage 3 still goes to the cell of 2
// for 5. The second createCell 1 2 reopens the first cell.
const std::string kMessySettings =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n"
    "MaterialManager.friction 9\r\n"
    "materialmanager.CREATECELL 1 2 extra\r\n"
    "MaterialManager.friction 0.5\r\n"
    "MaterialManager. bare\n"
    "MaterialManager.createCell 99 1\n"
    "MaterialManager.lost 1\n"
    "MaterialManager.createCell 2 5\r"
    "MaterialManager.sound\ta  b\r"
    "Lonely\r\n"
    "MaterialManager.createCell\r\n"
    "MaterialManager.damage 3 \r\n"
    "   MaterialManager.createCell 1 2\r\n"
    "MaterialManager.friction 0.7\r\n"
    "MaterialManager.createCell 7 1\r\n"
    "MaterialManager.x y";

// Cells come out in table order, not file order, so the reopened cell of 1 stands whole before
// that of 2. The save writes the prefix, the blank after the key and CR LF anew and drops the
// surplus word "extra", but keeps the key's own case (CREATECELL) and the two blanks inside "a
// b".
const std::string kMessySettingsSaved = std::string(kHeader) +
    "MaterialManager.CREATECELL 1 2\r\n"
    "MaterialManager.friction 0.5\r\n"
    "MaterialManager. bare\r\n"
    "MaterialManager.createCell 1 2\r\n"
    "MaterialManager.friction 0.7\r\n"
    "MaterialManager.createCell 2 5\r\n"
    "MaterialManager.sound a  b\r\n"
    "MaterialManager.damage 3\r\n"
    "MaterialManager.createCell 7 1\r\n"
    "MaterialManager.x y\r\n";

TEST(SettingsFile, LoadAttachesCellsByOwnerIdAndSaveWritesThemGrouped)
{
    ScratchFolder folder;
    WriteFile(kSettingsFileName, kMessySettings);
    MaterialDatabase database = TableWithIds({1, 2, 1, 7});
    CapturedDiagnostics diagnostics;
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    EXPECT_EQ(diagnostics.text(), "");

    const auto& first = database.Materials()[0].cells;
    ASSERT_EQ(first.size(), 1u);  // the reopened cell is merged
    EXPECT_EQ(first[0].partnerId, 2);
    // CREATECELL, friction, the empty key with "bare", createCell and the second friction:
    // reopening a cell appends and replaces nothing.
    EXPECT_EQ(first[0].properties.size(), 5u);
    EXPECT_EQ(database.Materials()[1].cells.at(0).partnerId, 5);  // a partner that no material has
    EXPECT_TRUE(database.Materials()[2].cells.empty());          // duplicate id: the first one gets the cells
    EXPECT_EQ(database.Materials()[3].cells.size(), 1u);

    ASSERT_EQ(test::SaveSettings(database, kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName), kMessySettingsSaved);
    // The key is asked for in a case that neither of the cell's createCell lines has.
    EXPECT_EQ(*first[0].properties.GetValue("createcell"), "1 2");

    // What a save writes is a fixed point: loading it into a fresh table and saving again changes
    // no byte.
    MaterialDatabase reloaded = TableWithIds({1, 2, 1, 7});
    ASSERT_EQ(reloaded.LoadSettings(kSettingsFileName), 0);
    ASSERT_EQ(test::SaveSettings(reloaded, "again.con"), 0);
    EXPECT_EQ(ReadFile("again.con"), kMessySettingsSaved);
}

TEST(SettingsFile, CreateCellWithTwoTokensStopsTheLoadKeepingEarlierCells)
{
    ScratchFolder folder;
    // One argument is an error, unlike none. The load stops at that line, so the cell of 1 made
    // before it stays and the line for 2 and 1 is not reached.
    WriteFile(kSettingsFileName,
              "MaterialManager.createCell 1 2\r\nMaterialManager.a 1\r\n"
              "MaterialManager.createCell 3\r\nMaterialManager.createCell 2 1\r\n");
    MaterialDatabase database = TableWithIds({1, 2});
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! not enough arguments (3) on .createCell setting\n");
    EXPECT_EQ(database.Materials()[0].cells.size(), 1u);
    EXPECT_TRUE(database.Materials()[1].cells.empty());
}

TEST(SettingsFile, ReaderFailureChangesNoMaterial)
{
    ScratchFolder folder;
    // The first cell is good and the bad line comes after it: 18 bytes of key and blank plus 500
    // make it too long. A failed read leaves the table alone, whereas a createCell error in a
    // readable file keeps the cells before it.
    WriteFile(kSettingsFileName, "MaterialManager.createCell 1 2\r\nMaterialManager.a " + std::string(500, 'v'));
    MaterialDatabase database = TableWithIds({1});
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_TRUE(database.Materials()[0].cells.empty());
    EXPECT_EQ(diagnostics.text(),
              "ERROR! Line length > 500!\n ERROR! Unable to parse file: MaterialManagerSettings.con\n");
}

TEST(SettingsFile, SaveWithoutCellsWritesTheHeaderAndPutsCurrentIdsIntoCells)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithIds({4});
    ASSERT_EQ(test::SaveSettings(database, "empty.con"), 0);
    EXPECT_EQ(ReadFile("empty.con"), kHeader);
    ASSERT_EQ(database.LoadSettings("empty.con"), 0);
    EXPECT_TRUE(database.Materials()[0].cells.empty());

    // A cell without a createCell property gets one at its end; a stale one is corrected.
    MaterialCell& bare = database.MaterialsToChange()[0].FindOrAddCell(8);
    // The save takes owner 4 and partner 8 from the table and adds the createCell line behind
    // friction, since the cell has none to correct.
    bare.properties.SetValue("friction", "1", true);
    MaterialCell& stale = database.MaterialsToChange()[0].FindOrAddCell(9);
    // The owner is 4 and the partner 9, so the save writes 4 9 in place of 1 2.
    stale.properties.SetValue("createCell", "1 2", true);
    ASSERT_EQ(test::SaveSettings(database, "cells.con"), 0);
    EXPECT_EQ(ReadFile("cells.con"), std::string(kHeader) +
                                         "MaterialManager.friction 1\r\n"
                                         "MaterialManager.createCell 4 8\r\n"
                                         "MaterialManager.createCell 4 9\r\n");
}

TEST(SettingsFile, ExamplesRoundTripToTheSameBytes)
{
    const std::string examples = KESTRIN_EXAMPLES_DIR;
    ScratchFolder folder;
    // The examples are copied into the scratch folder, so the save at the end does not overwrite
    // them.
    WriteFile(kDefineFileName, ReadFile(examples + "/" + kDefineFileName));
    const std::string original = ReadFile(examples + "/" + kSettingsFileName);
    WriteFile(kSettingsFileName, original);
    CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    // Definitions come first: with no materials in the table, the settings would find no owner for
    // their cells and the save would hold the header alone.
    ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    ASSERT_EQ(test::SaveSettings(database, kSettingsFileName), 0);
    EXPECT_EQ(ReadFile(kSettingsFileName), original);
}

// Ids 3, 5, 3, 5: the second of each id must never get a cell.
MaterialDatabase TableWithRepeatedIds()
{
    MaterialDatabase database;
    for (const int id : {3, 5, 3, 5}) {
        Material& material = database.MaterialsToChange().emplace_back();
        material.id = id;
        material.properties.SetValue("active", std::to_string(id));
        material.properties.SetValue("name", "m" + std::to_string(id));
    }
    return database;
}

// Flattens a material's cells into partner ids and "key=value" strings, so one comparison covers
// the order of cells, the order of properties and repeated keys. The strings are copies and do not
// depend on the table afterwards.
std::vector<std::pair<int, std::vector<std::string>>> CellValues(const Material& material)
{
    std::vector<std::pair<int, std::vector<std::string>>> cells;
    for (const MaterialCell& cell : material.cells) {
        std::vector<std::string> values;
        for (const PropertyView property : cell.properties)
            values.push_back(std::string(property.key) + "=" + std::string(property.value));
        cells.emplace_back(cell.partnerId, std::move(values));
    }
    return cells;
}

TEST(SettingsFile, CreateCellGoesToTheFirstMaterialAndItsFirstCellForThePartner)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    // Two cells for partner 8 from before the load: lines for 8 reopen the first.
    for (const char* tag : {"old", "older"}) {
        MaterialCell& cell = database.MaterialsToChange()[0].cells.emplace_back();
        cell.partnerId = 8;
        cell.properties.SetValue("tag", tag, true);
    }
    // Ids are read as decimal numbers: +3 and 009 name material 3 and partner 9, so the last
    // createCell reopens that cell, while its text is stored as it stands. The second line for 5
    // and 1 likewise adds to the cell that b is in.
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
    // The lines for partner 8 went behind the tag of the first such cell, and the second cell kept
    // just its own tag.
    EXPECT_EQ(CellValues(database.Materials()[0]),
              (Cells{{8, {"tag=old", "createCell=3 8", "a=1"}},
                     {8, {"tag=older"}},
                     {9, {"createCell=3 9", "c=3", "createCell=+3 009 more", "e=5"}}}));
    EXPECT_EQ(CellValues(database.Materials()[1]),
              (Cells{{1, {"createCell=5 1", "b=2", "createCell=5 1", "d=4"}}}));
    EXPECT_TRUE(database.Materials()[2].cells.empty());
    EXPECT_TRUE(database.Materials()[3].cells.empty());
}

TEST(SettingsFile, FirstMatchesHoldAfterCreateCopyAndASecondLoad)
{
    ScratchFolder folder;
    WriteFile(kDefineFileName,
              "Material.active 0\r\nMaterial.name \"Rock\"\r\n\r\n"
              "Material.active 1\r\nMaterial.NAME Sand\r\n\r\n"
              "Material.active 2\r\nMaterial.name \"ROCK\"\r\n\r\n");
    // Partner 3 has no material yet; the id is taken only when CreateMaterial adds "sand" below.
    // Material 2 repeats the name of material 0 in capitals, so its cell shows which of the two a
    // copy takes.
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
    EXPECT_EQ(database.FindMaterialByName("rock"), &database.Materials()[0]);
    EXPECT_EQ(database.FindFreeMaterialId(), 3);
    ASSERT_EQ(database.CreateMaterial("sand"), 3u);
    EXPECT_EQ(database.FindMaterialByName("SAND"), &database.Materials()[1]);
    EXPECT_EQ(database.FindFreeMaterialId(), 4);
    ASSERT_EQ(database.CreateMaterial("Dest"), 4u);
    ASSERT_TRUE(database.CopyMaterial("ROCK", "Dest").done());
    // Rock's two cells, for partners 0 and 1. The cell for 4 that Rock itself gains in the copy is
    // not among them.
    EXPECT_EQ(database.Materials()[4].cells.size(), 2u);

    // Sand's cell for the source was twinned for Dest (id 4): a second load's
    // line for (1, 4) reopens that twin, (1, 3) Sand's own cell for 3, and
    // (4, 0) Dest's first cell for 0, copied from the source's.
    ReplaceFile(kSettingsFileName,
              "MaterialManager.createCell 1 4\r\nMaterialManager.u again\r\n"
              "MaterialManager.createCell 4 0\r\nMaterialManager.u dest\r\n"
              "MaterialManager.createCell 1 3\r\nMaterialManager.u three\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    using Cells = std::vector<std::pair<int, std::vector<std::string>>>;
    // A twin keeps the createCell text of the cell it was made from, here 1 0 under partner 4. The
    // partner id decides which cell is reopened, not that text, and the new line is appended
    // behind it.
    EXPECT_EQ(CellValues(database.Materials()[1]),
              (Cells{{0, {"createCell=1 0", "t=sand-rock"}},
                     {3, {"createCell=1 3", "t=sand-three", "createCell=1 3", "u=three"}},
                     {4, {"createCell=1 0", "t=sand-rock", "createCell=1 4", "u=again"}}}));
    // Likewise copied from Rock: the first text still reads 0 0 although the owner is now 4.
    EXPECT_EQ(CellValues(database.Materials()[4]),
              (Cells{{0, {"createCell=0 0", "t=rock-rock", "createCell=4 0", "u=dest"}},
                     {1, {"createCell=0 1", "t=rock-sand"}}}));
    // The second "ROCK" was never taken for the source; as any other material
    // with a cell for the source, it gained a twin.
    EXPECT_EQ(database.Materials()[0].cells.back().partnerId, 4);
    EXPECT_EQ(CellValues(database.Materials()[2]),
              (Cells{{0, {"createCell=2 0", "t=second-rock"}}, {4, {"createCell=2 0", "t=second-rock"}}}));
}

TEST(SettingsFile, CreateCellErrorBeforeAnUnreadablePartChangesNothing)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    // The createCell line with one argument would stop a readable file with its own message and
    // keep the cell before it. Here the long line makes the whole read fail, so only the reader's
    // error is printed and the cell for 3 and 5 is not added.
    WriteFile(kSettingsFileName, "MaterialManager.createCell 3 5\r\nMaterialManager.a 1\r\n"
                                 "MaterialManager.createCell 5\r\n" +
                                     std::string(500, 'x') + "\r\n");
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! Line length > 500!\n ERROR! Unable to parse file: " +
                                      std::string(kSettingsFileName) + "\n");
    EXPECT_TRUE(database.Materials()[0].cells.empty());
}

TEST(SettingsFile, FailedSecondLoadLeavesLoadedCellsAsTheyWere)
{
    ScratchFolder folder;
    MaterialDatabase database = TableWithRepeatedIds();
    WriteFile(kSettingsFileName, "MaterialManager.createCell 3 5\r\nMaterialManager.a 1\r\n");
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

    std::string late = "MaterialManager.createCell 3 5\r\nMaterialManager.b 2\r\n";
    // About 2.1 million bytes of good lines stand before the bad one, so the failure is found only
    // after many cells could have been changed.
    for (int i = 0; i < 60000; ++i)
        late += "MaterialManager.createCell 5 " + std::to_string(i) + "\r\n";
    ReplaceFile(kSettingsFileName, late + std::string(500, 'x') + "\r\n");
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! Line length > 500!\n ERROR! Unable to parse file: " +
                                      std::string(kSettingsFileName) + "\n");
    using Cells = std::vector<std::pair<int, std::vector<std::string>>>;
    EXPECT_EQ(CellValues(database.Materials()[0]), (Cells{{5, {"createCell=3 5", "a=1"}}}));
    EXPECT_TRUE(database.Materials()[1].cells.empty());
}

// Cells whose lines stand in the file just as a save writes them are saved
// as the file's own bytes; every other cell's lines are built. Both ways
// give the same bytes as a table whose lists were all copied out.
TEST(SettingsFile, CellsWrittenFromTheFileMatchCellsBuiltLineByLine)
{
    struct LineCase {
        const char* name;
        std::string lines;  // of material 1's cell for 2, after the createCell line
        bool fromTheFile;
    };
    // The measure is whether a save would write the same bytes. For "MaterialManager.a  1" the
    // value is " 1", and key, blank and value put both blanks back, so the line can stay. A tab,
    // or a single blank at the end, is lost in a save, so such a line has to be built.
    const LineCase cases[] = {
        {"as saved", "MaterialManager.a 1\r\nMaterialManager.b two words\r\n", true},
        {"tab", "MaterialManager.a\t1\r\n", false},
        {"tab inside the value", "MaterialManager.a 1\t2\r\n", false},
        {"two blanks (the value begins with one)", "MaterialManager.a  1\r\n", true},
        {"blank at the end", "MaterialManager.a 1 \r\n", false},
        {"prefix in other case", "materialManager.a 1\r\n", false},
        {"blanks in front", "  MaterialManager.a 1\r\n", false},
        {"LF alone", "MaterialManager.a 1\n", false},
        {"CR alone", "MaterialManager.a 1\r", false},
        {"a lone word, which a save drops", "MaterialManager.a\r\n", true},
        {"a comment between", "MaterialManager.a 1\r\nrem note\r\nMaterialManager.b 2\r\n", false},
        {"a blank line between", "MaterialManager.a 1\r\n\r\nMaterialManager.b 2\r\n", false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteFile(kDefineFileName, "Material.active 1\r\nMaterial.name \"One\"\r\n\r\n"
                                   "Material.active 2\r\nMaterial.name \"Two\"\r\n\r\n");
        // An ordinary cell before and after the one of the case; the last
        // is reopened once, and a cell with ids written otherwise is rewritten.
        WriteFile(kSettingsFileName, std::string(kHeader) +
                                         "MaterialManager.createCell 2 1\r\nMaterialManager.x 0\r\n"
                                         "MaterialManager.createCell 1 2\r\n" + c.lines +
                                         "MaterialManager.createCell 2 2\r\nMaterialManager.y 0\r\n"
                                         "MaterialManager.createCell 2 2\r\nMaterialManager.z 0\r\n"
                                         "MaterialManager.createCell 1 01\r\nMaterialManager.w 0\r\n");
        CapturedDiagnostics quiet;
        MaterialDatabase database;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
        ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);

        // Taken before either write, so both writes start from the same loaded state.
        std::vector<Material> copied = database.Materials();
        MemoryFile built;
        ASSERT_EQ(WriteSettingsFile(copied, built), nullptr);
        MemoryFile saved;
        ASSERT_EQ(WriteSettingsFile(database.MaterialsToChange(), saved), nullptr);
        EXPECT_EQ(saved.bytes, built.bytes);

        const PropertyList& caseCell = database.Materials()[0].cells.at(0).properties;
        EXPECT_EQ(caseCell.KeptLines(kSettingsLinePrefix).has_value(), c.fromTheFile);
        // The cells around the case keep their lines whatever it holds. The second of them was
        // reopened, yet its lines follow one another in the file.
        EXPECT_TRUE(database.Materials()[1].cells.at(0).properties.KeptLines(kSettingsLinePrefix).has_value());
        EXPECT_TRUE(database.Materials()[1].cells.at(1).properties.KeptLines(kSettingsLinePrefix).has_value());
        // The text 1 01 names partner 1, but a save writes 1 1, so these lines cannot be kept.
        EXPECT_FALSE(database.Materials()[0].cells.at(1).properties.KeptLines(kSettingsLinePrefix).has_value());
    }
}

// The loader reads most property lines without cutting them into tokens:
// every line that way takes stands as a save writes it, with the key and
// value the tokens give; the rest are left to the tokens.
TEST(SettingsFile, LinesReadWithoutTokensGiveWhatTokensGive)
{
    const char* const lines[] = {
        "MaterialManager.a 1",          "MaterialManager.a  1",          "MaterialManager.a 1  2",
        "MaterialManager.a 1 ",         "MaterialManager.a\t1",          "MaterialManager.a 1\t2",
        "materialmanager.a 1",          "MaterialManager.createCell 1 2", "MaterialManager.CREATECELL 1",
        "MaterialManager.a",            "MaterialManager. 1",            "MaterialManager.a ",
        "MaterialManager.a.b \"x y\"",  "Run MaterialManager.con",       "MaterialManager.a  ",
        // Long keys: the blank early, after sixteen bytes, later, or nowhere.
        "MaterialManager.effectTemplate e_impact_concrete_gravel",
        "MaterialManager.abcdefghijklmnop q",
        "MaterialManager.penetrationDeviation 0 2",
        "MaterialManager.penetrationDeviationWithoutAnyBlank",
        "MaterialManager.penetrationDeviation\t0 2",
    };
    for (const std::string_view line : lines) {
        SCOPED_TRACE(line);
        TokenViews tokens;
        CutTokens(line, tokens);
        const LineForm form = ClassifySettingsLine(tokens, 5);
        std::string scratch;
        const std::string_view joined = JoinedTokens(tokens, 1, scratch);
        // The tokens decide both what the line says and whether a save would write it the same
        // way; this is the reference for the split below.
        const bool asSaved = form.outcome == LineOutcome::Property &&
                             IsLineAsSaved(line, kSettingsLinePrefix, form.key, joined);

        std::string_view key;
        std::string_view value;
        const bool split = SplitSettingsLineAsSaved(line, line.find('\t') != std::string_view::npos, key, value);
        // Written out by hand, because the checks below run only for lines that were split:
        // without this list a split that refused everything would pass. createCell is refused in
        // both spellings, and so is a key with nothing but blanks behind it, while an empty key
        // with a value is taken.
        const bool expected = line == "MaterialManager.a 1" || line == "MaterialManager.a  1" ||
                              line == "MaterialManager.a 1  2" || line == "MaterialManager. 1" ||
                              line == "MaterialManager.a.b \"x y\"" ||
                              line == "MaterialManager.effectTemplate e_impact_concrete_gravel" ||
                              line == "MaterialManager.abcdefghijklmnop q" ||
                              line == "MaterialManager.penetrationDeviation 0 2";
        EXPECT_EQ(split, expected);
        if (split) {
            // Checked one way only: a line left to the tokens is not required to differ from a
            // saved one.
            EXPECT_TRUE(asSaved);
            EXPECT_EQ(key, form.key);
            EXPECT_EQ(value, joined);
        }
    }
}

}  // namespace
}  // namespace kestrin
