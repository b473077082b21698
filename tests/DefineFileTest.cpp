/*
 * Loads define files into a MaterialDatabase, saves them again and compares the bytes, the table
 * and the printed diagnostics. File names are mostly relative, so a test sets up its scratch
 * folder before it writes or loads any of them. Captured diagnostics add up until they are
 * cleared, which is why some expected texts cover several calls. The later tests hold the checks
 * for storable names and values, and loading from memory, against what the file loader really
 * does.
 */
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialDatabase.h"
#include "model/table/StorableName.h"
#include "model/table/StorableProperty.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// A define file as years of hand editing leave it, and what a save makes of it.
const std::string kMessyDefine =
    "rem a comment line\r\n"
    "Material.name \"Orphan\"\r\n"
    "material.ACTIVE 5 extra words\r\n"
    "  Material.name \"Hard \"Rock\"\n"
    "Material.type 1\n"
    "Material.type 2\r"
    "Material.lonely\r\n"
    "MATERIAL.Friction 0.5\t0.6\r\n"
    "Material.note two  blanks\r\n"
    "Material.trail x \r\n"
    "\r\n"
    "Material.active\r\n"
    "Material.extra y\r\n"
    "Material.active abc\r\n"
    "Material. emptykey\r\n"
    "Material.NAME \"\"\r\n"
    "Other.line 1\r\n"
    "\tMaterial.active -3\r\n"
    "Material.type 0";

// What the messy text becomes. A material starts at an active line that has a value, so the name
// "Orphan" before the first one is dropped, and the bare "Material.active" neither starts a
// material nor is kept. Of the two type lines the later value wins, at the place of the first. The
// tab between 0.5 and 0.6 becomes a blank, while the double blank in the note stays. Keys keep
// their case, the prefix gets its usual spelling, and an empty line ends each material.
const std::string kMessyDefineSaved =
    "Material.ACTIVE 5 extra words\r\n"
    "Material.name \"Hard Rock\"\r\n"
    "Material.type 2\r\n"
    "Material.Friction 0.5 0.6\r\n"
    "Material.note two  blanks\r\n"
    "Material.trail x\r\n"
    "Material.extra y\r\n"
    "\r\n"
    "Material.active abc\r\n"
    "Material. emptykey\r\n"
    "Material.NAME \"\"\r\n"
    "\r\n"
    "Material.active -3\r\n"
    "Material.type 0\r\n"
    "\r\n";

TEST(DefineFile, LoadKeepsWhatTheFormatHoldsAndSaveWritesItBack)
{
    ScratchFolder folder;
    WriteFile(kDefineFileName, kMessyDefine);
    MaterialDatabase database;
    CapturedDiagnostics diagnostics;
    ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    EXPECT_EQ(diagnostics.text(), " # Materials: 3\n");

    ASSERT_EQ(database.Materials().size(), 3u);
    EXPECT_EQ(database.Materials()[0].id, 5);
    // "abc" is not a number, so the id is 0, yet the text itself is kept and saved as it was.
    EXPECT_EQ(database.Materials()[1].id, 0);
    EXPECT_EQ(database.Materials()[2].id, -3);
    EXPECT_EQ(*database.Materials()[0].Name(), "Hard Rock");
    EXPECT_EQ(database.Materials()[0].properties[0].key, "ACTIVE");
    EXPECT_EQ(*database.Materials()[1].Name(), "");
    // A material with no name line has no name at all, which is different from the empty name of
    // the material before it.
    EXPECT_EQ(database.Materials()[2].Name(), std::nullopt);

    // Drops the count printed by the load, so the next check shows that a successful save prints
    // nothing.
    diagnostics.clear();
    ASSERT_EQ(test::SaveDefinitions(database, kDefineFileName), 0);
    EXPECT_EQ(diagnostics.text(), "");
    EXPECT_EQ(ReadFile(kDefineFileName), kMessyDefineSaved);
    // The save quotes the name in the file only; the table keeps it unquoted.
    EXPECT_EQ(*database.Materials()[0].Name(), "Hard Rock");

    // The saved form must be stable: loading it and saving it again gives the same bytes.
    MaterialDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(test::SaveDefinitions(reloaded, "again.con"), 0);
    EXPECT_EQ(ReadFile("again.con"), kMessyDefineSaved);
}

TEST(DefineFile, ExamplesRoundTripToTheSameBytes)
{
    // The example is only read. The loads and saves below work on a copy in the scratch folder.
    const std::string original = ReadFile(std::string(KESTRIN_EXAMPLES_DIR) + "/" + kDefineFileName);
    ASSERT_FALSE(original.empty());
    ScratchFolder folder;
    WriteFile(kDefineFileName, original);
    CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(test::SaveDefinitions(database, "first.con"), 0);
    // Loading into the same database replaces its table. Otherwise the second count would be 14
    // and not 7.
    ASSERT_EQ(database.LoadDefinitions("first.con"), 0);
    ASSERT_EQ(test::SaveDefinitions(database, "second.con"), 0);
    // The first save may tidy the text; after that, another load and save must not change a byte.
    EXPECT_EQ(ReadFile("first.con"), ReadFile("second.con"));
    EXPECT_EQ(diagnostics.text(), " # Materials: 7\n # Materials: 7\n");
}

TEST(DefineFile, FailedLoadEmptiesTheTable)
{
    ScratchFolder folder;
    MaterialDatabase database;
    // Two materials are put in first, so that an empty table afterwards is the work of the failed
    // load.
    database.MaterialsToChange().resize(2);
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadDefinitions("missing.con"), -1);
    EXPECT_TRUE(database.Materials().empty());
    EXPECT_EQ(diagnostics.text(), " ERROR! Unable to parse file: missing.con\n");

    // "Material.name " has 14 characters, so with 490 more the line is 504 long and over the limit
    // of 500. The line before it is good, which shows that a material already read is dropped as
    // well when the load fails.
    WriteFile("long.con", "Material.active 1\r\nMaterial.name " + std::string(490, 'n') + "\r\n");
    diagnostics.clear();
    EXPECT_EQ(database.LoadDefinitions("long.con"), -1);
    EXPECT_TRUE(database.Materials().empty());
    EXPECT_EQ(diagnostics.text(), "ERROR! Line length > 500!\n ERROR! Unable to parse file: long.con\n");
}

TEST(DefineFile, FileWithoutMaterialsLoadsEmptyAndEmptyTableSavesEmptyFile)
{
    ScratchFolder folder;
    // The file is long enough to load, but its name line comes before any active line and so
    // belongs to no material. That is a success with 0 materials, not an error.
    WriteFile("none.con", "rem nothing here\r\nMaterial.name x\r\n");
    MaterialDatabase database;
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(database.LoadDefinitions("none.con"), 0);
    EXPECT_TRUE(database.Materials().empty());
    EXPECT_EQ(test::SaveDefinitions(database, "none.con"), 0);
    EXPECT_EQ(ReadFile("none.con"), "");
    // The empty file just saved is under the minimum of 8 bytes. An empty table can thus be saved,
    // but its file does not load again.
    EXPECT_EQ(database.LoadDefinitions("none.con"), -1);
    EXPECT_EQ(diagnostics.text(),
              " # Materials: 0\nERROR!: fileSize < 8\n ERROR! Unable to parse file: none.con\n");
}

TEST(DefineFile, SaveThatCannotOpenTheTargetChangesNothing)
{
    ScratchFolder folder;
    // A folder of that name makes opening the file for writing fail without any change to
    // permissions.
    std::filesystem::create_directory(kDefineFileName);  // a folder where the file should be
    MaterialDatabase database;
    database.CreateMaterial("Rock");
    CapturedDiagnostics diagnostics;
    EXPECT_EQ(test::SaveDefinitions(database, kDefineFileName), -1);
    EXPECT_EQ(diagnostics.text(), "ERROR! Unable to write to file: MaterialManagerDefine.con\n");
    EXPECT_TRUE(std::filesystem::is_directory(kDefineFileName));
    // The folder made above is the one entry, so the failed save has left no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(DefineFile, NameTypedWithQuoteIsWrittenUnescaped)
{
    ScratchFolder folder;
    MaterialDatabase database;
    // A new material gets active 0 and type 0 along with its name. Inner quotes and the tab go
    // into the file as they are; the loader drops quotes, so this name would not come back the
    // same.
    database.CreateMaterial("Say \"hi\"\tthere");
    ASSERT_EQ(test::SaveDefinitions(database, "out.con"), 0);
    EXPECT_EQ(ReadFile("out.con"),
              "Material.active 0\r\nMaterial.name \"Say \"hi\"\tthere\"\r\nMaterial.type 0\r\n\r\n");
}

// Every text of one to six bytes of "a", blank and tab.
std::vector<std::string> BlankAndTabTexts()
{
    // Each round adds one of the three characters to every text of the round before: 3, 9, 27, 81,
    // 243 and 729 texts, 1092 in all.
    std::vector<std::string> texts;
    std::vector<std::string> shorter{""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : shorter) {
            for (const char c : {'a', ' ', '\t'})
                longer.push_back(text + c);
        }
        texts.insert(texts.end(), longer.begin(), longer.end());
        // The texts have been copied into the result by now, so the list can be moved and serve as
        // the start of the next round.
        shorter = std::move(longer);
    }
    return texts;
}

// The checks of what a save may store refuse exactly what the real loader
// would not give back: each text once as a value, once as a name, saved and
// loaded.
TEST(DefineFile, StorableTextsAreExactlyTheOnesThatLoadBackUnchanged)
{
    ScratchFolder scratch;
    CapturedDiagnostics quiet;
    const std::vector<std::string> texts = BlankAndTabTexts();
    MaterialDatabase saved;
    // The first material holds all the values, under the keys v0, v1 and so on. Text i is also the
    // name of material i + 1. Both need an active property, since the loader starts a material
    // there.
    saved.MaterialsToChange().emplace_back().properties.SetValue("active", "0");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The first material is looked up anew each time, because adding a material below may move
        // the ones already in the table.
        saved.MaterialsToChange()[0].properties.SetValue("v" + std::to_string(i), texts[i], true);
        Material& named = saved.MaterialsToChange().emplace_back();
        named.properties.SetValue("active", std::to_string(i + 1));
        named.properties.SetValue("name", texts[i]);
    }
    ASSERT_EQ(test::SaveDefinitions(saved, kDefineFileName), 0);
    MaterialDatabase loaded;
    ASSERT_EQ(loaded.LoadDefinitions(kDefineFileName), 0);
    // If a material were lost or split, the index i + 1 below would point at the wrong one, so the
    // test stops here.
    ASSERT_EQ(loaded.Materials().size(), saved.Materials().size());
    std::size_t refusedValues = 0;
    std::size_t refusedNames = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // A value can come back changed: "a " loses its last blank, and the tab in "a\ta" turns
        // into a blank.
        const bool valueBack = loaded.Materials()[0].properties.GetValue("v" + std::to_string(i)) == text;
        const bool valueStorable = FindPropertyFault(kDefineLinePrefix, "v", text) == PropertyFault::None;
        // The two must agree in both directions. Refusing a text that would survive is as much a
        // failure as accepting one that would not.
        EXPECT_EQ(valueStorable, valueBack) << ::testing::PrintToString(text);
        const bool nameBack = loaded.Materials()[i + 1].Name() == text;
        EXPECT_EQ(FindNameFault(text) == NameFault::None, nameBack) << ::testing::PrintToString(text);
        refusedValues += valueStorable ? 0 : 1;
        refusedNames += nameBack ? 0 : 1;
    }
    // Both kinds of text occur among the cases.
    EXPECT_GT(refusedValues, 100u);
    EXPECT_GT(refusedNames, 100u);
    // A double blank inside a value is stored as it is, while a tab is refused, in values and in
    // names alike.
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "v", "two  blanks"), PropertyFault::None);
    EXPECT_EQ(FindPropertyFault(kDefineLinePrefix, "v", "a\tb"), PropertyFault::Blanks);
    EXPECT_EQ(FindNameFault("Sheet\tMetal"), NameFault::Tab);
}

TEST(StripQuotes, DropsQuotesAndWritesAtMostLimitPlusOne)
{
    std::string out;
    // Every quote goes, not just the outer pair, so the two quoted words become one plain text.
    StripQuotes("\"Hard\" \"Rock\"", out, 500);
    EXPECT_EQ(out, "Hard Rock");
    StripQuotes("\"\"", out, 500);
    EXPECT_EQ(out, "");
    // With a limit of 4 the result has five characters, "abcde"; callers have to allow for the one
    // extra.
    StripQuotes("abcdefgh", out, 4);
    EXPECT_EQ(out, "abcde");
}

// Bytes in memory load as the file with those bytes does, and a failure
// names the file they stand for, with no folder in front.
TEST(DefineFile, BytesInMemoryLoadAsTheirFileDoes)
{
    ScratchFolder folder;
    // The three inputs are a file that loads, one of six bytes that is below the minimum size, and
    // one with a zero byte at its end. The last is built with a count and a character, since a
    // zero in a literal would end the string.
    for (const std::string& bytes : {kMessyDefine, std::string("Materi"), kMessyDefine + std::string(1, '\0')}) {
        SCOPED_TRACE(bytes.size());
        WriteFile(kDefineFileName, bytes);
        MaterialDatabase fromFile;
        CapturedDiagnostics fileLines;
        const int fileResult = fromFile.LoadDefinitions(kDefineFileName);
        MaterialDatabase fromBytes;
        CapturedDiagnostics bytesLines;
        const int bytesResult =
            fromBytes.LoadDefinitions(ScriptSource::InMemory(bytes, std::filesystem::path("mods") / kDefineFileName));
        EXPECT_EQ(bytesResult, fileResult);
        EXPECT_EQ(bytesLines.text(), fileLines.text());
        // The tables are compared by writing both out to memory, which covers keys, values and
        // their order in one comparison.
        MemoryFile savedFromFile;
        MemoryFile savedFromBytes;
        WriteDefineFile(fromFile.Materials(), savedFromFile);
        WriteDefineFile(fromBytes.Materials(), savedFromBytes);
        EXPECT_EQ(savedFromBytes.bytes, savedFromFile.bytes);
    }
}

}  // namespace
}  // namespace kestrin
