// kestrin-cli check: each finding is true of a load followed by a save, and
// no findings means that a save writes both files back byte for byte.
#include "model/format/FileCheck.h"
#include "model/table/MaterialDatabase.h"
#include "tests/SmallTables.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Materials with ids 1 and 2, in the form a save writes, so a case using them has no findings from
// the definitions.
const std::string kTwoMaterials =
    "Material.active 1\r\nMaterial.name \"A\"\r\n\r\n"
    "Material.active 2\r\nMaterial.name \"B\"\r\n\r\n";
const std::string kHeader = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";

// Checks the pair in the current folder, so the caller must have written both files there first.
// Findings keep the order in which CheckFiles gives them.
std::vector<std::string> FormattedFindings()
{
    std::vector<std::string> lines;
    for (const Finding& finding : CheckFiles("."))
        lines.push_back(FormatFinding(finding));
    return lines;
}

struct CheckCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string define;
    std::string settings;
    // Complete texts, each with its closing line feed and in the order reported; empty when a save
    // would change nothing.
    std::vector<std::string> findings;
};

class FileCheckCases : public testing::TestWithParam<CheckCase> {};

TEST_P(FileCheckCases, FindsWhatASaveChanges)
{
    const CheckCase& c = GetParam();
    ScratchFolder scratch;
    WriteFile(kDefineFileName, c.define);
    WriteFile(kSettingsFileName, c.settings);
    // The whole lists are compared, so an extra, missing or misplaced finding fails the case.
    EXPECT_EQ(FormattedFindings(), c.findings);
}

INSTANTIATE_TEST_SUITE_P(
    FileCheck, FileCheckCases,
    testing::Values(
        CheckCase{"SavedBytes", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 2\r\nMaterialManager.a 1\r\n", {}},
        CheckCase{"OrphanCellGoesOnPastAComment", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 777 1\r\nMaterialManager.a 1\r\nrem note\r\n"
                            "MaterialManager.b 2\r\nMaterialManager.createCell 1 2\r\nMaterialManager.a 1\r\n",
                  {"MaterialManagerSettings.con:4: the cell's owner id 777 names no material: a save drops the "
                   "cell's 3 lines\n",
                   "MaterialManagerSettings.con:6: not a MaterialManager. property (a comment or another command): a "
                   "save drops the line\n"}},
        CheckCase{"IdsWithLeadingZeros", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 001 2\r\n",
                  {"MaterialManagerSettings.con:4: a save writes the line as \"MaterialManager.createCell 1 2\"\n"}},
        CheckCase{"IdFollowedByLetters", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 2abc\r\n",
                  {"MaterialManagerSettings.con:4: a save writes the line as \"MaterialManager.createCell 1 2\"\n"}},
        CheckCase{"WordsAfterTheIds", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 2 more\r\n",
                  {"MaterialManagerSettings.con:4: words after the two ids: a save drops them\n"}},
        CheckCase{"NoHeader", kTwoMaterials, "MaterialManager.createCell 1 2\r\n",
                  {"MaterialManagerSettings.con:1: a save adds the line \"Run ImpactSounds.con\"\n",
                   "MaterialManagerSettings.con:1: a save adds the line \"Run MaterialManagerdefine.con\"\n"}},
        CheckCase{"NameWithTabsAndTrailingBlank",
                  "Material.active 1\r\nMaterial.name \tT\t \r\n\r\n", kHeader,
                  {"MaterialManagerDefine.con:2: a save writes the line as \"Material.name \"\tT  \"\"\n"}},
        CheckCase{"SecondCreateCellRightAfterTheFirstStaysInPlace", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 2\r\nMaterialManager.a 1\r\n"
                            "MaterialManager.createCell 1 2\r\nMaterialManager.b 2\r\n",
                  {}},
        CheckCase{"SecondCreateCellLaterMoves", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 2\r\nMaterialManager.createCell 1 1\r\n"
                            "MaterialManager.createCell 1 2\r\nMaterialManager.b 2\r\n",
                  {"MaterialManagerSettings.con:6: another createCell for ids 1 and 2: a save moves this cell's "
                   "lines into the cell of line 4\n"}},
        CheckCase{"CellOpenAgainBeforeAndAfterANewCell", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 1 0\r\nMaterialManager.a 1\r\n"
                            "MaterialManager.createCell 1 0\r\nMaterialManager.x 1\r\nrem\r\nMaterialManager.y 1\r\n"
                            "MaterialManager.createCell 1 1\r\nMaterialManager.b 1\r\n"
                            "MaterialManager.createCell 2 0\r\nMaterialManager.createCell 1 0\r\nMaterialManager.z 1\r\n",
                  {"MaterialManagerSettings.con:8: one word alone, not a property: a save drops the line\n",
                   "MaterialManagerSettings.con:13: another createCell for ids 1 and 0: a save moves this cell's "
                   "lines into the cell of line 4\n"}},
        CheckCase{"CellsInAnotherOrderOfOwners", kTwoMaterials,
                  kHeader + "MaterialManager.createCell 2 1\r\nMaterialManager.createCell 1 2\r\n"
                            "MaterialManager.a 1\r\n",
                  {"MaterialManagerSettings.con:5: a save moves this cell's lines up, before line 4: it writes "
                   "cells in the order of their owners\n"}},
        CheckCase{"KeyAgain", "Material.active 1\r\nMaterial.name \"A\"\r\nMaterial.k 1\r\nMaterial.K 2\r\n\r\n", kHeader,
                  {"MaterialManagerDefine.con:4: \"K\" again in this material: a save drops the line and writes its "
                   "value on line 3\n"}},
        CheckCase{"LineEndsAlone", "Material.active 1\nMaterial.name \"A\"\n", kHeader,
                  {"MaterialManagerDefine.con: line ends, blank lines, blanks before lines or a byte-order mark "
                   "differ from what a save writes (each line ends in CR LF)\n"}},
        CheckCase{"PrefixInOtherCase", "MATERIAL.active 1\r\nMaterial.name \"A\"\r\n\r\n", kHeader,
                  {"MaterialManagerDefine.con:1: a save writes the line as \"Material.active 1\"\n"}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Every pair of files the tests hold on disk, and tables a save wrote.
std::vector<std::pair<std::string, std::string>> FixturePairs()
{
    // The folders of test data are found from the parent of the examples folder.
    const std::filesystem::path top = std::filesystem::path(KESTRIN_EXAMPLES_DIR).parent_path();
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* folder : {"examples", "tests/cli/findings", "tests/cli/edits", "tests/cli/edits/deleted-stone",
                               "tests/cli/edits/deleted-wood"}) {
        pairs.emplace_back(ReadFile(top / folder / kDefineFileName), ReadFile(top / folder / kSettingsFileName));
    }
    {
        // The hand-made table, as a save writes it.
        ScratchFolder scratch;
        // The contents are read into strings before this block ends, so the pair does not need the
        // scratch folder any longer.
        MaterialDatabase table;
        test::AddStoneTable(table);
        CapturedDiagnostics quiet;
        test::SaveDefinitions(table, kDefineFileName);
        test::SaveSettings(table, kSettingsFileName);
        pairs.emplace_back(ReadFile(kDefineFileName), ReadFile(kSettingsFileName));
    }
    // One seed file holds a whole pair: the definitions, a zero byte, then the settings.
    for (const auto& entry : std::filesystem::directory_iterator(top / "fuzz/seeds/pairs")) {
        const std::string pair = ReadFile(entry.path());
        // Without a zero byte this is the length of the file, and all of it counts as definitions.
        const std::size_t zero = std::min(pair.find('\0'), pair.size());
        // The second min keeps substr within range. For a seed of 5 bytes without a zero, zero + 1
        // is 6, and substr(6) would throw; 5 gives empty settings instead.
        pairs.emplace_back(pair.substr(0, zero), pair.substr(std::min(zero + 1, pair.size())));
    }
    return pairs;
}

// Tests one direction: no findings must mean equal bytes. A pair with findings may still come back
// unchanged without failing here.
void ExpectNoFindingsMeansTheSameBytes(const std::string& define, const std::string& settings)
{
    ScratchFolder scratch;
    WriteFile(kDefineFileName, define);
    WriteFile(kSettingsFileName, settings);
    // Must come before the saves below, which overwrite the files it reads.
    const bool noFindings = CheckFiles(".").empty();
    CapturedDiagnostics quiet;
    MaterialDatabase database;
    // A pair that does not load cannot be saved, so the check must have found something in it. The
    // settings are not loaded if the definitions fail.
    if (database.LoadDefinitions(kDefineFileName) != 0 || database.LoadSettings(kSettingsFileName) != 0) {
        EXPECT_FALSE(noFindings);
        return;
    }
    const bool saved = test::SaveDefinitions(database, kDefineFileName) == 0 && test::SaveSettings(database, kSettingsFileName) == 0;
    // The files are compared only after both saves succeeded; a failed save counts as different
    // bytes, so it fails a pair without findings.
    const bool sameBytes = saved && ReadFile(kDefineFileName) == define && ReadFile(kSettingsFileName) == settings;
    if (noFindings) {
        EXPECT_TRUE(sameBytes) << define << "\n" << settings;
    }
}

TEST(FileCheck, NoFindingsMeansASaveWritesTheSameBytes)
{
    for (const auto& [define, settings] : FixturePairs())
        ExpectNoFindingsMeansTheSameBytes(define, settings);
}

// A copy onto an existing material replaces the other materials' cells for
// it: its save leaves nothing to find, and the next save writes the same bytes.
TEST(FileCheck, ACopyOntoAnExistingMaterialLeavesNothingToFind)
{
    ScratchFolder scratch;
    for (const char* name : {kDefineFileName, kSettingsFileName})
        WriteFile(name, ReadFile(std::filesystem::path(KESTRIN_EXAMPLES_DIR) / name));
    CapturedDiagnostics quiet;
    // A new table for each call, so nothing but the files carries over from one step to the next.
    // The assertions leave this function alone, not the test around it, and they need it to return
    // void.
    const auto loadAndSave = [](const std::function<void(MaterialDatabase&)>& change) {
        MaterialDatabase database;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
        ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
        change(database);
        ASSERT_EQ(test::SaveDefinitions(database, kDefineFileName), 0);
        ASSERT_EQ(test::SaveSettings(database, kSettingsFileName), 0);
    };
    // Saves the examples once without a change, so they are in saved form and a later finding must
    // come from a copy.
    loadAndSave([](MaterialDatabase&) {});
    // There, back and there again: the later copies work on cells that an earlier copy has already
    // replaced.
    for (const auto& [source, destination] : {std::pair{"Wood", "Glass"}, {"Glass", "Wood"}, {"Wood", "Glass"}}) {
        loadAndSave([&](MaterialDatabase& database) { ASSERT_TRUE(database.CopyMaterial(source, destination).done()); });
        EXPECT_EQ(FormattedFindings(), std::vector<std::string>{}) << source << " onto " << destination;
    }
    const std::string copied = ReadFile(kSettingsFileName);
    // Loading and saving the result once more must change nothing, which also catches a difference
    // the check has no finding for.
    loadAndSave([](MaterialDatabase&) {});
    EXPECT_EQ(ReadFile(kSettingsFileName), copied);
}

// A settings file of 8 MiB or more is read in blocks, most cells taken
// whole: its findings are still those of every line, with their numbers,
// blank lines after a cell taken whole counted too.
TEST(FileCheck, ALargeFileReadInBlocksFindsWhatEachLineDoes)
{
    // 60 owners with 1500 partners make 90000 cells of about 98 bytes, some 8.8 million bytes
    // against the 8388608 of 8 MiB. Lowering either number soon falls below that size.
    constexpr int kOwners = 60;
    constexpr int kPartners = 1500;
    std::string define;
    std::string settings = kHeader;
    for (int owner = 1; owner <= kOwners; ++owner) {
        define += "Material.active " + std::to_string(owner) + "\r\nMaterial.name \"M" + std::to_string(owner) +
                  "\"\r\n\r\n";
        for (int partner = 0; partner < kPartners; ++partner) {
            // Three lines for each cell. Most partner ids name no material, as definitions exist
            // for 1 to 60 alone; unlike an unknown owner, that is no finding.
            settings += "MaterialManager.createCell " + std::to_string(owner) + " " + std::to_string(partner) +
                        "\r\nMaterialManager.friction 0.5\r\nMaterialManager.elasticity 0.25\r\n";
        }
    }
    // Guards the purpose of the test: a smaller file would not be read in blocks, and the checks
    // below could pass without touching that path.
    ASSERT_GE(settings.size(), std::size_t{8} << 20);
    // The number of the first line after the cells: 3 header lines and 270000 cell lines make it
    // 270004.
    const std::size_t tail = 4 + std::size_t{kOwners} * kPartners * 3;
    // Counted from `tail`, the two blank lines are +0 and +1, the remark +2, the cell for (1, 5)
    // +3, the one for (1, 9999) +5 and the orphan +7. The blank line at +6 must be counted too, or
    // the last finding would be one line off.
    settings += "\r\n\r\nrem note\r\n"
                "MaterialManager.createCell 1 5\r\nMaterialManager.extra 1\r\n"
                "MaterialManager.createCell 1 9999\r\n\r\n"
                "MaterialManager.createCell 777 1\r\nMaterialManager.a 1\r\n";
    ScratchFolder scratch;
    WriteFile(kDefineFileName, define);
    WriteFile(kSettingsFileName, settings);
    const std::string file = "MaterialManagerSettings.con:";
    // The first cell for (1, 5) stands at 4 + 5 * 3 = 19. The cell for (1, 9999) is new but
    // belongs to owner 1, so it moves up before the first cell of owner 2, at 4 + 1500 * 3 = 4504.
    const std::vector<std::string> expected{
        file + std::to_string(tail + 2) +
            ": not a MaterialManager. property (a comment or another command): a save drops the line\n",
        file + std::to_string(tail + 3) +
            ": another createCell for ids 1 and 5: a save moves this cell's lines into the cell of line 19\n",
        file + std::to_string(tail + 5) + ": a save moves this cell's lines up, before line " +
            std::to_string(4 + kPartners * 3) + ": it writes cells in the order of their owners\n",
        file + std::to_string(tail + 7) +
            ": the cell's owner id 777 names no material: a save drops the cell's 2 lines\n"};
    EXPECT_EQ(FormattedFindings(), expected);
}

TEST(FileCheck, CountsTheLinesTheLoadersDrop)
{
    const std::string findings = std::string(KESTRIN_EXAMPLES_DIR) + "/../tests/cli/findings/";
    const std::string examples = std::string(KESTRIN_EXAMPLES_DIR) + "/";
    // One folder with files made to have findings, and the examples as a second sample for the
    // same comparison.
    for (const std::string& folder : {findings, examples}) {
        ScratchFolder scratch;
        for (const char* name : {kDefineFileName, kSettingsFileName})
            WriteFile(name, ReadFile(folder + name));
        CapturedDiagnostics quiet;
        MaterialDatabase database;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0) << folder;
        ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0) << folder;
        // Two separate counts of the same thing: this one comes from the findings, the other from
        // the table that was just loaded.
        const std::size_t checked = CountDroppedLines(CheckFiles("."));
        EXPECT_EQ(database.LinesASaveDrops(), checked) << folder;
        // Without this, the two counts would also agree if both were zero, and the comparison
        // would prove nothing.
        if (folder == findings) {
            EXPECT_GT(checked, 3u);
        }
    }
}

}  // namespace
}  // namespace kestrin
