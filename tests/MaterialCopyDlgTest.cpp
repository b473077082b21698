/*
 * Drives the copy dialog without a screen: a scripted window supplies typed names and answers, and
 * records the boxes, lists and end results the dialog gives back. Tests built on the fixture start
 * from the example pair of files in a scratch folder, load them with Start, send the copy command
 * with Copy, then compare boxes, diagnostics and file bytes. Answers must be queued before Copy,
 * because the question is asked and answered inside that one call. Saves pass through a file
 * system that can be told to fail, which separates what changed in memory from what reached the
 * disk.
 */
#include "model/OpenFolder.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/ScriptedWindow.h"
#include "tests/TestSupport.h"
#include "tests/support/FaultyFileSystem.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ErrorBox;
using test::ReadFile;
using test::ScratchFolder;
using test::ScriptedWindow;
using test::ShownBox;
using test::WriteFile;

namespace fs = std::filesystem;

// The order ignores letter case: "gravel" stands between "Glass" and "Sheet Metal", where a plain
// byte order would put it after "Wood".
const std::vector<std::string> kExampleNamesSorted = {"Concrete", "Default", "Glass", "gravel",
                                                      "Sheet Metal", "Water", "Wood"};

// Holds the bytes of both files, so that one comparison shows whether a copy changed either of
// them.
struct Files {
    std::string define;
    std::string settings;
    bool operator==(const Files&) const = default;
};

Files ReadBoth()
{
    return {ReadFile(kDefineFileName), ReadFile(kSettingsFileName)};
}

// The name goes into the text exactly as typed, trailing blanks included: "Brick " shows its blank
// before the closing quote.
ShownBox Question(const std::string& destination)
{
    return {"Unable to find destination material name!\nWould you like to create this as a new material?\n\n"
            "New Material name: \"" + destination + "\"",
            "Create New?", MessageIcon::Question, MessageButtons::YesNo};
}

const ShownBox kSuccessBox{"Copy and Save was a Success!\n", "SUCCESS!", MessageIcon::Information,
                           MessageButtons::Ok};

// Makes every save of `fileName` through `files` fail, as it does for a file
// that may not be written. (Changing the file itself after the dialog loaded
// it would be a change made by another program, which a copy refuses first.)
void MakeUnwritable(test::FaultyFileSystem& files, std::string fileName)
{
    // The save step is ignored, so the first step on this target already fails, while saves of the
    // other file go on. The name is captured by value because the hook is called long after this
    // function has returned.
    files.failWhen = [fileName](test::SaveStep, const std::filesystem::path& target) {
        return target.filename() == fileName;
    };
}

class DialogTest : public ::testing::Test {
protected:
    // Also called from inside a test to put back a file that an earlier case removed, so it must
    // stay fit to run more than once.
    void SetUp() override
    {
        const std::string examples = KESTRIN_EXAMPLES_DIR;
        WriteFile(kDefineFileName, ReadFile(examples + "/" + kDefineFileName));
        WriteFile(kSettingsFileName, ReadFile(examples + "/" + kSettingsFileName));
        // Read back after writing, as the state that a refused or failed copy must leave. A test
        // that replaces a file and compares against this later has to read it again.
        original = ReadBoth();
    }

    // For tests that need a load that succeeded. Files a test writes itself must be in place
    // before this call, since the dialog reads them in OnInitDialog.
    void Start()
    {
        dialog.Attach(window);
        dialog.OnInitDialog();
        ASSERT_TRUE(window.boxes.empty());
        // Drops the material count printed by the load, so later expectations see the copy's own
        // output alone.
        diagnostics.clear();
    }

    // Returns when the whole command is over, question, save and refresh included.
    void Copy(const std::string& source, const std::string& destination)
    {
        window.Type(source, destination);
        dialog.OnCommand(kIdPerformCopy);
    }

    // Declaration order matters: the scratch folder is made first and destroyed last, so the
    // relative file names resolve inside it for as long as the dialog exists.
    ScratchFolder folder;
    CapturedDiagnostics diagnostics;
    ScriptedWindow window;
    test::FaultyFileSystem files;
    // Works on "." and saves through the `files` declared above, which has to outlive it. Setting
    // `files.failWhen` after this point still affects its saves.
    CMaterialCopyDlg dialog{".", {}, files};
    Files original;
};

TEST_F(DialogTest, StartListsNamesSortedAndCountsEveryMaterial)
{
    // Start is not used here because it would clear the count line that the last expectation
    // checks.
    dialog.Attach(window);
    EXPECT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(window.sourceList, kExampleNamesSorted);
    EXPECT_EQ(window.destinationList, kExampleNamesSorted);
    EXPECT_EQ(window.status, "--Status--\r\nMaterials Loaded: 7");
    EXPECT_EQ(window.sourceText, "");
    EXPECT_TRUE(window.endResults.empty());
    EXPECT_EQ(diagnostics.text(), " # Materials: 7\n");
}

// Five materials give four list entries: id 1 has no name line and is left out, while id 3 has an
// empty name and is listed first. "rock" and "Rock" differ in case alone and both stay. The status
// still counts all five.
TEST_F(DialogTest, ListsSkipNamelessKeepDuplicatesAndEmptyNames)
{
    WriteFile(kDefineFileName,
              "Material.active 0\r\nMaterial.name \"rock\"\r\n"
              "Material.active 1\r\nMaterial.type 2\r\n"
              "Material.active 2\r\nMaterial.name \"Rock\"\r\n"
              "Material.active 3\r\nMaterial.name \"\"\r\n"
              "Material.active 4\r\nMaterial.name \"apple\"\r\n");
    Start();
    EXPECT_EQ(window.sourceList, (std::vector<std::string>{"", "apple", "rock", "Rock"}));
    EXPECT_EQ(window.status, "--Status--\r\nMaterials Loaded: 5");
}

TEST_F(DialogTest, LoadFailuresShowTheirBoxAndEndTheDialog)
{
    struct Case {
        const char* missing;
        const char* text;
        // The definitions load first, so a missing settings file is reported after the count of 7
        // materials, and a missing define file before any count.
        const char* output;
    };
    const Case cases[] = {
        {kDefineFileName, "ERROR! Unable to load file: MaterialManagerDefine.con\n",
         " ERROR! Unable to parse file: MaterialManagerDefine.con\n"},
        {kSettingsFileName, "ERROR! Unable to load file: MaterialManagerSettings.con\n",
         " # Materials: 7\n ERROR! Unable to parse file: MaterialManagerSettings.con\n"},
    };
    for (const Case& c : cases) {
        // Restores the file removed by the case before, so that one file is missing at a time.
        SetUp();
        fs::remove(c.missing);
        diagnostics.clear();
        ScriptedWindow scripted;
        CMaterialCopyDlg failing;
        EXPECT_EQ(failing.DoModal(scripted), kIdOk) << c.missing;
        EXPECT_EQ(scripted.boxes, std::vector<ShownBox>{ErrorBox(c.text)});
        EXPECT_EQ(scripted.endResults, std::vector<int>{kIdOk});
        EXPECT_TRUE(scripted.sourceList.empty());
        EXPECT_EQ(diagnostics.text(), c.output);
        // A failed load must not leave a new, empty file under the missing name.
        EXPECT_FALSE(fs::exists(c.missing));
    }
    EXPECT_EQ(ReadFile(kDefineFileName), original.define);
}

TEST_F(DialogTest, EnterDoesNothingAndCancelEndsWithoutWriting)
{
    Start();
    // Both names exist, so a copy would go through if Enter started one.
    window.Type("Wood", "Glass");
    dialog.OnCommand(kIdOk);
    EXPECT_TRUE(window.endResults.empty());
    EXPECT_TRUE(window.boxes.empty());
    dialog.OnCommand(kIdCancel);
    EXPECT_EQ(window.endResults, std::vector<int>{kIdCancel});
    EXPECT_EQ(ReadBoth(), original);
    EXPECT_EQ(diagnostics.text(), "");
}

TEST_F(DialogTest, ApplicationRunsTheDialogAndEnds)
{
    ScriptedWindow scripted;
    EXPECT_FALSE(CMaterialCopyApp().InitInstance(scripted));
    // No command is scripted, and the run ends with kIdCancel; a failed load would have ended it
    // with kIdOk.
    EXPECT_EQ(scripted.endResults, std::vector<int>{kIdCancel});
    EXPECT_EQ(scripted.sourceList, kExampleNamesSorted);
}

// Every way out of the copy command that changes nothing at all.
struct RefusedCase {
    // Becomes part of the test's name, so it must be unique and hold letters, digits or
    // underscores alone, as GoogleTest requires.
    const char* name;
    std::string source;
    std::string destination;
    // Replies for the question boxes, in order; empty where the copy is refused before anything is
    // asked.
    std::vector<MessageResult> answers;
    std::vector<ShownBox> boxes;
    // Empty where the refusal comes before the copy itself begins to report.
    std::string output;
};

class RefusedCopy : public DialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCopy, ShowsItsBoxAndChangesNothing)
{
    const RefusedCase& c = GetParam();
    Start();
    // Taken after the load, to show that the refusal left the list as it was.
    const std::vector<std::string> listed = window.sourceList;
    window.answers.assign(c.answers.begin(), c.answers.end());
    Copy(c.source, c.destination);
    EXPECT_EQ(window.boxes, c.boxes);
    EXPECT_EQ(diagnostics.text(), c.output);
    EXPECT_EQ(ReadBoth(), original);
    EXPECT_EQ(dialog.openFolder().table().Materials().size(), 7u);
    EXPECT_EQ(window.sourceList, listed);
    EXPECT_EQ(window.sourceText, c.source);  // lists not refilled, so edit fields untouched
    EXPECT_TRUE(window.endResults.empty());
}

// Several cases fix the order of the checks. With both fields empty, the source is the one
// reported. "Oak" and "oak" are refused as the same material although neither is in the table, so
// that check comes before the lookup. Names are not trimmed: "Wood " is not found. A line feed is
// refused because the text after it would become a line of its own in the define file.
const RefusedCase kRefusedCases[] = {
    {"EmptySource", "", "Wood", {}, {ErrorBox(texts::kNoSource)}, ""},
    {"EmptyDestination", "Wood", "", {}, {ErrorBox(texts::kNoDestination)}, ""},
    {"BothEmpty", "", "", {}, {ErrorBox(texts::kNoSource)}, ""},
    {"DestinationWithQuote", "Wood", "Oak \"Heart\"", {}, {ErrorBox(texts::kBadDestinationName)}, ""},
    {"DestinationWithLineFeed", "Wood", "Oak\nMaterial.active 1", {}, {ErrorBox(texts::kBadDestinationName)}, ""},
    {"DestinationWithCarriageReturn", "Wood", "Oak\r", {}, {ErrorBox(texts::kBadDestinationName)}, ""},
    {"SameNameOtherCase", "wood", "WOOD", {}, {ErrorBox(texts::kSameMaterial)}, ""},
    {"SameUnknownName", "Oak", "oak", {}, {ErrorBox(texts::kSameMaterial)}, ""},
    {"UnknownSource", "Oak", "Wood", {}, {ErrorBox(texts::kSourceNotFound)}, ""},
    {"SourceWithTrailingBlank", "Wood ", "Glass", {}, {ErrorBox(texts::kSourceNotFound)}, ""},
    {"BlankSource", "   ", "Glass", {}, {ErrorBox(texts::kSourceNotFound)}, ""},
    {"AnsweredNo", "Wood", "Oak", {MessageResult::No}, {Question("Oak")},
     "CopyMaterial( Wood, Oak )\n ERROR! Unable to find a material defined of the name: Oak\n"},
};

INSTANTIATE_TEST_SUITE_P(Dialog, RefusedCopy, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(DialogTest, TextThatEightBitFilesCannotHoldIsRefused)
{
    Start();
    // Both names are in the table, so this flag is the one reason left for a refusal.
    window.representable = false;
    Copy("Wood", "Glass");
    EXPECT_EQ(window.boxes, std::vector<ShownBox>{ErrorBox(texts::kUnstorableName)});
    EXPECT_EQ(ReadBoth(), original);
}

// The destination is found whatever its letter case and keeps id 5, but takes the spelling typed:
// "Glass" becomes "glass" in the file and in the lists.
TEST_F(DialogTest, CopyOntoExistingMaterialSavesBothAndRefreshes)
{
    Start();
    Copy("Wood", "glass");
    EXPECT_EQ(window.boxes, std::vector<ShownBox>{kSuccessBox});
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( Wood, glass )\n srcID: 3 -> destID: 5\n");

    const std::string define = ReadFile(kDefineFileName);
    EXPECT_NE(define.find("Material.active 5\r\nMaterial.name \"glass\"\r\nMaterial.type 1\r\n"
                          "Material.friction 0.7\r\n"),
              std::string::npos);
    const std::string settings = ReadFile(kSettingsFileName);
    // Glass now has Wood's cells under its own id, and Default gained a cell for 5 copied from its Wood cell.
    EXPECT_NE(settings.find("MaterialManager.createCell 5 3\r\nMaterialManager.damageMod 0.6\r\n"), std::string::npos);
    // The other side of the copy: a material that had a cell for Wood (id 3) gets a matching one
    // for id 5, so the pair behaves alike from both directions.
    EXPECT_NE(settings.find("MaterialManager.createCell 0 5\r\nMaterialManager.damageMod 0.8\r\n"
                            "MaterialManager.friction 0.56\r\nMaterialManager.effectTemplate e_impact_default_wood\r\n"),
              std::string::npos);
    EXPECT_EQ(window.sourceList,
              (std::vector<std::string>{"Concrete", "Default", "glass", "gravel", "Sheet Metal", "Water", "Wood"}));
    // Refilling the lists empties the edit fields; the refused copies above keep their text
    // because no refill takes place.
    EXPECT_EQ(window.sourceText, "");
    EXPECT_EQ(window.destinationText, "");

    // What was saved loads back to the same materials; Glass has exactly Wood's four cells.
    MaterialDatabase reloaded;
    // Definitions come first, since the cells of the settings file are attached to materials
    // already in the table.
    ASSERT_EQ(reloaded.LoadDefinitions(kDefineFileName), 0);
    ASSERT_EQ(reloaded.LoadSettings(kSettingsFileName), 0);
    // Must stop the test on a mismatch, as the loop below uses one index for both tables.
    ASSERT_EQ(reloaded.Materials().size(), dialog.openFolder().table().Materials().size());
    for (std::size_t i = 0; i < reloaded.Materials().size(); ++i) {
        EXPECT_TRUE(std::equal(reloaded.Materials()[i].properties.begin(), reloaded.Materials()[i].properties.end(),
                               dialog.openFolder().table().Materials()[i].properties.begin(),
                               dialog.openFolder().table().Materials()[i].properties.end()));
    }
    EXPECT_EQ(reloaded.Materials()[5].cells.size(), 4u);
}

// kestrin-cli's batches: copies on the open folder's table, one save.
TEST_F(DialogTest, CopiesOnTheOpenFolderAreWrittenByOneSave)
{
    // This local hides the fixture's scratch folder of the same name, but "." still leads to it.
    OpenFolder folder(".", [](std::string_view) {});
    ASSERT_TRUE(folder.Load().done());
    // CheckCopy reports the missing destination without creating it, so the Copy below still has
    // to be told to create "Oak".
    EXPECT_EQ(folder.CheckCopy("Wood", "Oak").kind, Outcome::Kind::DestinationMissing);
    ASSERT_TRUE(folder.Copy("Wood", "Oak", test::CreateMissing).done());
    ASSERT_TRUE(folder.Copy("Concrete", "Glass", test::LeaveMissing).done());
    // Two copies are done in the table by now, yet the disk is unchanged until Save.
    EXPECT_EQ(ReadBoth(), original);

    ASSERT_TRUE(folder.Save().done());
    const std::string define = ReadFile(kDefineFileName);
    EXPECT_NE(define.find("Material.active 7\r\nMaterial.name \"Oak\"\r\nMaterial.type 1\r\n"), std::string::npos);
    // Friction 0.9 is Concrete's; Wood's is 0.7, so the two copies were not mixed up.
    EXPECT_NE(define.find("Material.active 5\r\nMaterial.name \"Glass\"\r\nMaterial.type 1\r\nMaterial.friction 0.9\r\n"),
              std::string::npos);
}

// The examples use ids 0 to 6, so the new material gets 7 and its definition is written last. The
// blank typed after "Brick" is kept in the question, the output and the file.
TEST_F(DialogTest, CopyOntoNewMaterialAnsweredYesCreatesItWithTheLowestFreeId)
{
    Start();
    window.answers = {MessageResult::Yes};
    Copy("Concrete", "Brick ");
    EXPECT_EQ(window.boxes, (std::vector<ShownBox>{Question("Brick "), kSuccessBox}));
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( Concrete, Brick  )\n srcID: 1 -> destID: 7\n");
    EXPECT_TRUE(ReadFile(kDefineFileName).ends_with(
        "Material.active 7\r\nMaterial.name \"Brick \"\r\nMaterial.type 1\r\nMaterial.friction 0.9\r\n"
        "Material.elasticity 0.05\r\nMaterial.resistance 2.5\r\n\r\n"));
    EXPECT_NE(ReadFile(kSettingsFileName).find("MaterialManager.createCell 7 1\r\n"), std::string::npos);
    EXPECT_EQ(window.sourceList.size(), 8u);
    EXPECT_EQ(window.status, "--Status--\r\nMaterials Loaded: 8");
}

TEST_F(DialogTest, DestinationLongerThanTheDefineFileCanHoldIsRefused)
{
    Start();
    // Each length must give one box and no more: the refusal comes before the question about
    // creating the material, for which no answer is queued.
    for (const std::size_t length : {std::size_t{484}, std::size_t{600}}) {
        Copy("Wood", std::string(length, 'x'));
        EXPECT_EQ(window.boxes.back(), ErrorBox(texts::kDestinationNameTooLong)) << length;
    }
    EXPECT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(ReadBoth(), original);
}

TEST_F(DialogTest, LongestStorableDestinationLoadsAgainAfterTheSave)
{
    Start();
    const std::string longest(kLongestStorableName, 'x');
    window.answers = {MessageResult::Yes};
    Copy("Wood", longest);
    ASSERT_EQ(window.boxes.back(), kSuccessBox);
    MaterialDatabase reloaded;
    ASSERT_EQ(reloaded.LoadDefinitions(kDefineFileName), 0);
    // The created material stands last in the file, so it is the last one loaded.
    EXPECT_EQ(*reloaded.Materials().back().Name(), longest);
}

TEST_F(DialogTest, CreateFailsWhenEveryIdIsTaken)
{
    std::string define;
    // Takes ids 0 to 9999, leaving none free. The question is still asked, and creation fails
    // after the Yes, before the copy prints anything.
    for (int id = 0; id < 10000; ++id)
        define += "Material.active " + std::to_string(id) + "\r\nMaterial.name m" + std::to_string(id) + "\r\n";
    WriteFile(kDefineFileName, define);
    // The define file was just replaced, so the state to compare with is taken again.
    original = ReadBoth();
    Start();
    window.answers = {MessageResult::Yes};
    Copy("m1", "Fresh");
    EXPECT_EQ(window.boxes, (std::vector<ShownBox>{Question("Fresh"), ErrorBox(texts::kCreateFailed)}));
    EXPECT_EQ(dialog.openFolder().table().Materials().size(), 10000u);
    EXPECT_EQ(ReadBoth(), original);
    EXPECT_EQ(diagnostics.text(), "");
}

// The copy is done in memory before the save, and a failed save does not undo it: the table keeps
// its eighth material while the lists still show seven names.
TEST_F(DialogTest, DefineSaveFailureKeepsSettingsAndTheCreatedMaterial)
{
    Start();
    MakeUnwritable(files, kDefineFileName);
    window.answers = {MessageResult::Yes};
    Copy("Wood", "Oak");
    EXPECT_EQ(window.boxes, (std::vector<ShownBox>{Question("Oak"), ErrorBox(texts::kSaveDefineFailed)}));
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( Wood, Oak )\n srcID: 3 -> destID: 7\n"
                                  "ERROR! Unable to write to file: MaterialManagerDefine.con\n");
    EXPECT_EQ(ReadFile(kSettingsFileName), original.settings);
    EXPECT_EQ(dialog.openFolder().table().Materials().size(), 8u);
    EXPECT_EQ(window.sourceList, kExampleNamesSorted);  // not refreshed
    // The copied cells still carry the createCell values of their originals.
    EXPECT_EQ(*dialog.openFolder().table().Materials().back().cells[0].properties.GetValue("createCell"), "3 3");

    // The created material is in the table, so a second try asks no question.
    files.failWhen = nullptr;
    // No new answer is queued. The boxes add up over both tries: question, save failure, success.
    // The save that works writes the cell read above as "3 3" under the new id, as "7 3".
    Copy("Wood", "Oak");
    EXPECT_EQ(window.boxes.back(), kSuccessBox);
    EXPECT_EQ(window.boxes.size(), 3u);
    EXPECT_NE(ReadFile(kSettingsFileName).find("MaterialManager.createCell 7 3\r\n"), std::string::npos);
}

// Both new files are written before either replaces its target, so a
// settings file that cannot be saved leaves the define file as it was too.
TEST_F(DialogTest, SettingsSaveFailureLeavesBothFiles)
{
    Start();
    MakeUnwritable(files, kSettingsFileName);
    // Water exists, so no question comes before the failure.
    Copy("Wood", "Water");
    EXPECT_EQ(window.boxes, std::vector<ShownBox>{ErrorBox(texts::kSaveSettingsFailed)});
    EXPECT_EQ(diagnostics.text(), "CopyMaterial( Wood, Water )\n srcID: 3 -> destID: 4\n"
                                  "ERROR! Unable to write to file: MaterialManagerSettings.con\n");
    EXPECT_EQ(ReadBoth(), original);
    EXPECT_EQ(window.sourceList, kExampleNamesSorted);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// A window whose edit fields cannot be read: reading one throws `fault`.
class FaultingWindow : public ScriptedWindow {
public:
    explicit FaultingWindow(std::function<void()> fault) : fault_(std::move(fault)) {}
    std::optional<std::string> GetComboText(ComboBox, std::size_t) override
    {
        // Expected to throw; the return below satisfies the signature.
        fault_();
        return std::string();
    }

private:
    std::function<void()> fault_;
};

// The names are read when the copy command runs, not while the dialog starts, so the load succeeds
// and the fault strikes inside OnCommand. The exception must not leave OnCommand: it turns into
// one box and an end with kIdCancel. Running out of memory has a fixed text, while another
// exception's own message is put into the box.
TEST(DialogFaults, AnExceptionInACommandShowsItsBoxAndEndsTheDialogWithoutSaving)
{
    struct Case {
        std::function<void()> fault;
        std::string text;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, texts::kOutOfMemory},
        {[] { throw std::runtime_error("disk on fire"); },
         "ERROR! Kestrin met a fault it cannot go on from: disk on fire\nNothing was saved; Kestrin ends now.\n"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, made before the dialog, so that one case's files cannot
        // affect the next.
        ScratchFolder folder;
        const std::string examples = KESTRIN_EXAMPLES_DIR;
        WriteFile(kDefineFileName, ReadFile(examples + "/" + kDefineFileName));
        WriteFile(kSettingsFileName, ReadFile(examples + "/" + kSettingsFileName));
        const Files before = ReadBoth();
        CapturedDiagnostics quiet;
        FaultingWindow window(c.fault);
        CMaterialCopyDlg dialog;
        dialog.Attach(window);
        dialog.OnInitDialog();
        dialog.OnCommand(kIdPerformCopy);
        EXPECT_EQ(window.boxes, std::vector<ShownBox>{ErrorBox(c.text)});
        EXPECT_EQ(window.endResults, std::vector<int>{kIdCancel});
        EXPECT_EQ(ReadBoth(), before);
    }
}

}  // namespace
}  // namespace kestrin
