// The open folder's refusals: each rule gives its outcome, changes nothing,
// and prints exactly the model's lines the faces show beside it.
#include "model/OpenFolder.h"
#include "model/table/TableDiff.h"
#include "tests/SmallTables.h"
#include "tests/support/SaveOneFile.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrin {
namespace {

using Kind = Outcome::Kind;
using test::LeaveMissing;

// The stone table (see AddStoneTable) and a second "BETA" (12), saved into `folder`.
void SaveStoneTable(const std::filesystem::path& folder)
{
    MaterialDatabase table;
    test::AddStoneTable(table);
    test::AddMaterial(table, 12, "BETA");
    ASSERT_EQ(test::SaveDefinitions(table, folder / kDefineFileName), 0);
    ASSERT_EQ(test::SaveSettings(table, folder / kSettingsFileName), 0);
}

struct RefusalCase {
    const char* rule;
    std::function<Outcome(OpenFolder& folder, const OpenFolder& other)> operation;
    Kind kind;
    std::string text;    // what the outcome names
    std::string printed; // the model's lines
};

const std::string kLong(kLongestStorableName + 1, 'x');

const RefusalCase kRefusals[] = {
    // Reserved keys.
    {"name key", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "Name", "Granite"); },
     Kind::NameOrIdKey, "Name", ""},
    {"active key", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "ACTIVE", "12"); },
     Kind::NameOrIdKey, "ACTIVE", ""},
    {"a cell's ids", [](OpenFolder& f, const OpenFolder&) { return f.SetCellProperty("Alpha", "Stone", "createcell", "1 1", true); },
     Kind::CellIdsKey, "createcell", ""},
    // Name faults.
    {"quote in a new name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Stone", "Sto\"ne"); },
     Kind::BadName, "Sto\"ne", ""},
    {"line break in a new name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Stone", "Sto\r\nne"); },
     Kind::BadName, "Sto\r\nne", ""},
    {"tab in a new name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Stone", "Sheet\tMetal"); },
     Kind::TabInName, "Sheet\tMetal", ""},
    {"new name too long", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Stone", kLong); },
     Kind::NameTooLong, kLong, ""},
    // Name taken.
    {"another's name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Stone", "aLPHA"); },
     Kind::NameTaken, "Alpha", ""},
    {"the second of a name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Beta", "beta"); },
     Kind::NameTaken, "BETA", ""},
    // Missing cell.
    {"no cell, none to make", [](OpenFolder& f, const OpenFolder&) { return f.SetCellProperty("Beta", "Beta", "friction", "0.2", false); },
     Kind::NoCell, "Beta", ""},
    // Lines that would not read back.
    {"CR in a value", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "friction", "0.5\r"); },
     Kind::LineBreak, "", ""},
    {"LF in a value", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "friction", "0.5\n1"); },
     Kind::LineBreak, "", ""},
    {"zero byte in a key", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", std::string("fr\0", 3), "1"); },
     Kind::LineBreak, "", ""},
    {"blank in a key", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "two words", "1"); },
     Kind::BadKey, "", ""},
    {"empty key", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "", "1"); },
     Kind::BadKey, "", ""},
    {"empty value", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "friction", ""); },
     Kind::EmptyValue, "", ""},
    {"tab in a value", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "sound", "a\tb"); },
     Kind::ValueBlanks, "", ""},
    // "Material.k " and the value: 500 bytes.
    {"material line too long", [](OpenFolder& f, const OpenFolder&) { return f.SetProperty("Stone", "k", std::string(489, 'v')); },
     Kind::PropertyTooLong, "k", ""},
    {"cell line too long", [](OpenFolder& f, const OpenFolder&) { return f.SetCellProperty("Alpha", "Stone", "tag", std::string(482, 'x'), true); },
     Kind::PropertyTooLong, "tag", ""},
    // Names no material has: refused before the table's lines, but for a
    // destination the user chose not to create.
    {"rename of a missing name", [](OpenFolder& f, const OpenFolder&) { return f.Rename("Marble", "Granite"); },
     Kind::NotFound, "Marble", ""},
    {"delete of a missing name", [](OpenFolder& f, const OpenFolder&) { return f.Delete("Marble"); },
     Kind::NotFound, "Marble", ""},
    {"a missing partner", [](OpenFolder& f, const OpenFolder&) { return f.SetCellProperty("Alpha", "Marble", "tag", "x", true); },
     Kind::NotFound, "Marble", ""},
    {"copy onto a destination left missing", [](OpenFolder& f, const OpenFolder&) { return f.Copy("Stone", "Nowhere", LeaveMissing); },
     Kind::DestinationMissing, "Nowhere",
     "CopyMaterial( Stone, Nowhere )\n ERROR! Unable to find a material defined of the name: Nowhere\n"},
    {"import onto a destination left missing", [](OpenFolder& f, const OpenFolder& o) { return f.Import(o, "stone", "Nowhere", LeaveMissing); },
     Kind::DestinationMissing, "Nowhere",
     "ImportMaterial( stone, Nowhere )\n ERROR! Unable to find a material defined of the name: Nowhere\n"},
};

TEST(OpenFolderRules, EachRefusalGivesItsOutcomeItsLinesAndChangesNothing)
{
    test::TemporaryFolder here;
    test::TemporaryFolder there;
    SaveStoneTable(here.path());
    SaveStoneTable(there.path());
    OpenFolder other(there.path(), [](std::string_view) {});
    ASSERT_TRUE(other.Load().done());
    for (const RefusalCase& c : kRefusals) {
        std::string printed;
        OpenFolder folder(here.path(), [&printed](std::string_view text) { printed.append(text); });
        ASSERT_TRUE(folder.Load().done());
        const MaterialDatabase before = folder.table();
        printed.clear();
        const Outcome outcome = c.operation(folder, other);
        EXPECT_EQ(outcome.kind, c.kind) << c.rule;
        EXPECT_EQ(outcome.text, c.text) << c.rule;
        EXPECT_EQ(printed, c.printed) << c.rule;
        EXPECT_EQ(DiffTables(before, folder.table()), std::vector<std::string>{}) << c.rule;
        EXPECT_EQ(folder.table().Materials().size(), before.Materials().size()) << c.rule;
    }
}

// The stone table loaded by a folder whose sink collects into `printed`.
class OpenFolderSink : public ::testing::Test {
protected:
    void SetUp() override
    {
        SaveStoneTable(here.path());
        ASSERT_TRUE(folder.Load().done());
        printed.clear();
    }

    test::TemporaryFolder here;
    std::string printed;
    OpenFolder folder{here.path(), [this](std::string_view text) { printed.append(text); }};
};

// The folder hands its sink to the table's steps: nothing else printing
// meanwhile (here the question a copy asks) lands in it.
TEST_F(OpenFolderSink, AnOperationLeavesTheProcessWideSinkAlone)
{
    test::CapturedDiagnostics elsewhere;
    const Outcome copied = folder.Copy("Stone", "Nowhere", [](std::string_view) {
        PrintDiagnostic("asked\n");
        return false;
    });
    EXPECT_EQ(copied.kind, Kind::DestinationMissing);
    EXPECT_EQ(elsewhere.text(), "asked\n");
    EXPECT_EQ(printed, "CopyMaterial( Stone, Nowhere )\n ERROR! Unable to find a material defined of the name: Nowhere\n");
}

// A save prints into the folder's sink as the operations do: what a face
// prints from inside it (here why no history was kept) goes elsewhere.
TEST_F(OpenFolderSink, ASaveLeavesTheProcessWideSinkAlone)
{
    // A history root that is a file: no entry can be kept.
    const std::filesystem::path root = here.path() / "history";
    test::WriteFile(root, "not a folder");
    folder.DescribeSaves(HistorySettings{root}, "test", [](const std::string&) { PrintDiagnostic("not kept\n"); });
    test::CapturedDiagnostics elsewhere;
    EXPECT_TRUE(folder.Save().done());
    EXPECT_EQ(elsewhere.text(), "not kept\n");
    EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace kestrin
