// Kestrin.exe as a user meets it: started in a folder with the example files,
// worked through its dialog and message boxes, checked on screen and on disk.
#include "faces/SortedInsert.h"
#include "model/table/MaterialDatabase.h"
#include "tests/TestSupport.h"
#include "tests/reliability/HostileRecords.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/win32/WindowDriver.h"
#include "ui/StartTexts.h"
#include "ui/win32/resource.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::CapturedDiagnostics;
using test::KestrinProcess;
using test::MessageBoxView;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

const fs::path kExamples = KESTRIN_EXAMPLES_DIR;

struct FolderFile {
    std::string name;
    std::string bytes;
    bool operator==(const FolderFile&) const = default;
};

std::vector<FolderFile> FolderContents(const fs::path& folder)
{
    std::vector<FolderFile> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back({entry.path().filename().string(), ReadFile(entry.path())});
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return files;
}

void PrintTo(const FolderFile& file, std::ostream* out)
{
    *out << file.name << " (" << file.bytes.size() << " bytes)";
}

std::string WithLineFeeds(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

std::string StatusText(std::size_t count)
{
    return "--Status--\r\nMaterials Loaded: " + std::to_string(count);
}

// The names as a sorted combo box lists them. The example names hold only
// letters and blanks, where Windows' order and a byte-wise comparison
// without regard to case agree.
std::vector<std::string> SortedNames(const MaterialDatabase& database)
{
    std::vector<std::string> list;
    for (const Material& material : database.Materials()) {
        if (const std::optional<std::string_view> name = material.Name())
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(list, std::string(*name))),
                        std::string(*name));
    }
    return list;
}

// Kestrin's folder with the example files, and a place beside it for its
// standard output.
class KestrinEndToEnd : public ::testing::Test {
protected:
    KestrinEndToEnd() { fs::create_directory(work_); }

    void CopyExample(const char* name) { fs::copy_file(kExamples / name, work_ / name); }
    void CopyExamples()
    {
        CopyExample(kDefineFileName);
        CopyExample(kSettingsFileName);
    }
    std::string Output() const { return WithLineFeeds(ReadFile(output_)); }

    ScratchFolder scratch_;
    const fs::path work_ = scratch_.path() / "work";
    const fs::path output_ = scratch_.path() / "stdout.txt";
};

// What the model makes of the examples when `destination` is created and
// `source` copied onto it: the two files and the lines on standard output.
struct CopyResult {
    std::vector<std::string> namesBefore;
    std::vector<std::string> namesAfter;
    std::size_t countBefore = 0;
    std::vector<FolderFile> files;
    std::string output;
};

CopyResult ModelCopy(const std::string& source, const std::string& destination)
{
    ScratchFolder folder;
    fs::copy_file(kExamples / kDefineFileName, kDefineFileName);
    fs::copy_file(kExamples / kSettingsFileName, kSettingsFileName);
    CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    CopyResult result;
    EXPECT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    EXPECT_EQ(database.LoadSettings(kSettingsFileName), 0);
    result.namesBefore = SortedNames(database);
    result.countBefore = database.Materials().size();
    EXPECT_EQ(database.FindMaterialByName(destination), nullptr);
    EXPECT_TRUE(database.CreateMaterial(destination).has_value());
    EXPECT_TRUE(database.CopyMaterial(source, destination).done());
    EXPECT_EQ(test::SaveDefinitions(database, kDefineFileName), 0);
    EXPECT_EQ(test::SaveSettings(database, kSettingsFileName), 0);
    result.namesAfter = SortedNames(database);
    result.files = FolderContents(folder.path());
    result.output = diagnostics.text();
    return result;
}

void ExpectBox(const MessageBoxView& box, const std::string& caption, const std::string& text,
               std::vector<int> buttons)
{
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, buttons);
    EXPECT_EQ(box.defaultButton, buttons.front());
}

TEST_F(KestrinEndToEnd, CopyOntoANewNameAnsweredYesWritesBothFiles)
{
    const std::string source = "Concrete";
    const std::string destination = "Cracked Concrete";
    const CopyResult expected = ModelCopy(source, destination);
    ASSERT_EQ(std::count(expected.namesBefore.begin(), expected.namesBefore.end(), source), 1);
    CopyExamples();

    KestrinProcess kestrin(work_, output_);
    const HWND dialog = kestrin.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND sourceCombo = GetDlgItem(dialog, IDC_SOURCE_COMBO);
    const HWND destinationCombo = GetDlgItem(dialog, IDC_DEST_COMBO);
    const HWND status = GetDlgItem(dialog, IDC_STATUS);
    EXPECT_EQ(test::ComboItems(sourceCombo), expected.namesBefore);
    EXPECT_EQ(test::ComboItems(destinationCombo), expected.namesBefore);
    EXPECT_EQ(test::WindowText(status), StatusText(expected.countBefore));
    EXPECT_EQ(test::WindowText(sourceCombo), "");

    test::SetWindowTextTo(sourceCombo, source);
    test::SetWindowTextTo(destinationCombo, destination);
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    MessageBoxView box = kestrin.WaitForMessageBox();
    ExpectBox(box, "Create New?",
              "Unable to find destination material name!\nWould you like to create this as a new material?\n\n"
              "New Material name: \"Cracked Concrete\"",
              {IDYES, IDNO});
    kestrin.Answer(box, IDYES);

    box = kestrin.WaitForMessageBox();
    ExpectBox(box, "SUCCESS!", "Copy and Save was a Success!\n", {IDOK});
    EXPECT_EQ(FolderContents(work_), expected.files);  // written before the box shows
    kestrin.Answer(box, IDOK);

    // The refresh after the success box cleared both edit fields, so another
    // copy stops at the empty source; while its box is open the lists can be
    // read as the refresh left them.
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!", "ERROR! Please choose a source material name and try again.\n", {IDOK});
    EXPECT_EQ(test::ComboItems(sourceCombo), expected.namesAfter);
    EXPECT_EQ(test::ComboItems(destinationCombo), expected.namesAfter);
    EXPECT_EQ(test::WindowText(status), StatusText(expected.countBefore + 1));
    kestrin.Answer(box, IDOK);

    test::PressKeyInCombo(sourceCombo, VK_ESCAPE);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(work_), expected.files);
    EXPECT_EQ(Output(), expected.output);
}

// The edit fields are read in the ANSI code page; a name that the code page
// cannot hold is refused instead of being saved altered.
TEST_F(KestrinEndToEnd, NamesAreReadAsTheMaterialFilesCanHoldThem)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the names below are chosen for code page 1252";
    CopyExamples();
    const std::vector<FolderFile> before = FolderContents(work_);

    KestrinProcess kestrin(work_, output_);
    const HWND dialog = kestrin.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND destinationCombo = GetDlgItem(dialog, IDC_DEST_COMBO);
    test::SetWindowTextTo(GetDlgItem(dialog, IDC_SOURCE_COMBO), "Concrete");

    // U+03A9 has no place in code page 1252; typed into the field it must
    // not become "?" or "O" on the way to the files.
    SendMessageW(destinationCombo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\x03A9mega"));
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    MessageBoxView box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!",
              "ERROR! A material name holds a character that the material files cannot store.\n", {IDOK});
    kestrin.Answer(box, IDOK);

    // "Caf\xE9" is code page 1252's and is asked about as it stands.
    test::SetWindowTextTo(destinationCombo, "Caf\xE9");
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    box = kestrin.WaitForMessageBox();
    ExpectBox(box, "Create New?",
              "Unable to find destination material name!\nWould you like to create this as a new material?\n\n"
              "New Material name: \"Caf\xE9\"",
              {IDYES, IDNO});
    kestrin.Answer(box, IDNO);

    // A name too long for the define file to load again is refused.
    test::SetWindowTextTo(destinationCombo, std::string(600, 'x'));
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!", "ERROR! A material name can hold at most 483 characters.\n", {IDOK});
    kestrin.Answer(box, IDOK);

    test::PressKeyInCombo(destinationCombo, VK_ESCAPE);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(work_), before);
}

struct LoadFailure {
    const char* name;
    std::vector<const char*> files;
    const char* text;
};

const LoadFailure kLoadFailures[] = {
    {"no_define_file", {}, "ERROR! Unable to load file: MaterialManagerDefine.con\n"},
    {"no_settings_file", {kDefineFileName}, "ERROR! Unable to load file: MaterialManagerSettings.con\n"},
};

void PrintTo(const LoadFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class KestrinLoadFailure : public KestrinEndToEnd, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(KestrinLoadFailure, ShowsItsErrorAndEndsWithoutWriting)
{
    for (const char* file : GetParam().files)
        CopyExample(file);
    const std::vector<FolderFile> before = FolderContents(work_);

    KestrinProcess kestrin(work_, output_);
    const MessageBoxView box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!", GetParam().text, {IDOK});
    kestrin.Answer(box, IDOK);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(work_), before);
}

INSTANTIATE_TEST_SUITE_P(Kestrin, KestrinLoadFailure, ::testing::ValuesIn(kLoadFailures),
                         [](const ::testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

// Started on a folder, as when the folder is dropped onto the program: the
// working directory holds no material files, the folder's name lies outside
// the ANSI code page, and a whole copy is done there. tests/package runs
// this one on the packaged Kestrin.exe too.
TEST_F(KestrinEndToEnd, StartedOnAFolderCopiesThere)
{
    const fs::path mods = scratch_.path() / L"Mods \x03A9\x03BB";
    fs::create_directory(mods);
    for (const char* name : {kDefineFileName, kSettingsFileName})
        fs::copy_file(kExamples / name, mods / name);
    const CopyResult expected = ModelCopy("Wood", "Oak");

    KestrinProcess kestrin(work_, output_, {mods.wstring()});
    const HWND dialog = kestrin.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::WindowText(GetDlgItem(dialog, IDC_STATUS)), StatusText(expected.countBefore));
    test::SetWindowTextTo(GetDlgItem(dialog, IDC_SOURCE_COMBO), "Wood");
    test::SetWindowTextTo(GetDlgItem(dialog, IDC_DEST_COMBO), "Oak");
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    MessageBoxView box = kestrin.WaitForMessageBox();
    EXPECT_EQ(box.caption, "Create New?");
    kestrin.Answer(box, IDYES);
    box = kestrin.WaitForMessageBox();
    ExpectBox(box, "SUCCESS!", "Copy and Save was a Success!\n", {IDOK});
    kestrin.Answer(box, IDOK);

    test::CloseWindowFromSystemMenu(dialog);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(mods), expected.files);
    EXPECT_TRUE(FolderContents(work_).empty());
    EXPECT_EQ(Output(), expected.output);
}

// A material file dropped onto the program stands for its folder.
TEST_F(KestrinEndToEnd, StartedOnAMaterialFileOpensItsFolder)
{
    CopyExamples();
    const std::vector<FolderFile> before = FolderContents(work_);

    KestrinProcess kestrin(scratch_.path(), output_, {(work_ / kSettingsFileName).wstring()});
    const HWND dialog = kestrin.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::WindowText(GetDlgItem(dialog, IDC_STATUS)), StatusText(7));
    test::CloseWindowFromSystemMenu(dialog);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(work_), before);
}

struct BadStart {
    const char* name;
    std::vector<fs::path> arguments;  // relative to the test's scratch folder
    const char* text;
    const char* named;  // the argument that the text names, if any
};

const BadStart kBadStarts[] = {
    {"missing_path", {"work/gone"}, start_texts::kNoSuchPath, "work/gone"},
    {"file_of_another_name", {"work/notes.txt"}, start_texts::kNotMaterialFile, "work/notes.txt"},
    {"two_arguments", {"work", "work"}, start_texts::kTooManyArguments, nullptr},
};

void PrintTo(const BadStart& start, std::ostream* out)
{
    *out << start.name;
}

class KestrinBadStart : public KestrinEndToEnd, public ::testing::WithParamInterface<BadStart> {};

TEST_P(KestrinBadStart, ShowsOneErrorAndEndsWithoutTheDialog)
{
    CopyExamples();
    WriteFile(work_ / "notes.txt", "not a material file");
    const std::vector<FolderFile> before = FolderContents(work_);
    std::vector<std::wstring> arguments;
    for (const fs::path& argument : GetParam().arguments)
        arguments.push_back((scratch_.path() / argument).make_preferred().wstring());
    std::string text = GetParam().text;
    if (GetParam().named)
        text += (scratch_.path() / GetParam().named).make_preferred().string() + "\n";

    KestrinProcess kestrin(work_, output_, arguments);
    const MessageBoxView box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!", text, {IDOK});
    kestrin.Answer(box, IDOK);
    EXPECT_EQ(kestrin.WaitForExit(), 1u);
    EXPECT_EQ(FolderContents(work_), before);
    EXPECT_EQ(Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Kestrin, KestrinBadStart, ::testing::ValuesIn(kBadStarts),
                         [](const ::testing::TestParamInfo<BadStart>& info) { return info.param.name; });

enum class CloseBy { EscKey, CloseCommand };

const char* NameOf(CloseBy way)
{
    return way == CloseBy::EscKey ? "EscKey" : "CloseCommand";
}

void PrintTo(CloseBy way, std::ostream* out)
{
    *out << NameOf(way);
}

class KestrinClosing : public KestrinEndToEnd, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(KestrinClosing, EndsTheProgramWithoutWriting)
{
    CopyExamples();
    const std::vector<FolderFile> before = FolderContents(work_);

    KestrinProcess kestrin(work_, output_);
    const HWND dialog = kestrin.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    const HWND sourceCombo = GetDlgItem(dialog, IDC_SOURCE_COMBO);

    // Enter never closes the dialog: the command that follows it still gets
    // its answer from a running dialog.
    test::SetWindowTextTo(sourceCombo, "Concrete");
    test::PressKeyInCombo(sourceCombo, VK_RETURN);
    test::ClickButton(dialog, IDC_PERFORM_COPY);
    const MessageBoxView box = kestrin.WaitForMessageBox();
    ExpectBox(box, "ERROR!", "ERROR! Please choose or name a destination material name and try again.\n", {IDOK});
    kestrin.Answer(box, IDOK);

    if (GetParam() == CloseBy::EscKey)
        test::PressKeyInCombo(sourceCombo, VK_ESCAPE);
    else
        test::CloseWindowFromSystemMenu(dialog);
    EXPECT_EQ(kestrin.WaitForExit(), 0u);
    EXPECT_EQ(FolderContents(work_), before);
}

INSTANTIATE_TEST_SUITE_P(Kestrin, KestrinClosing, ::testing::Values(CloseBy::EscKey, CloseBy::CloseCommand),
                         [](const ::testing::TestParamInfo<CloseBy>& info) { return NameOf(info.param); });

// A mod folder from anyone, with a crafted file at the pending record's name:
// Kestrin.exe's start, which may repair, acts on none of them, says so in
// one line and opens its dialog without delay.
class KestrinHostileFolder : public KestrinEndToEnd, public ::testing::WithParamInterface<test::HostileRecord> {
protected:
    struct Run {
        std::chrono::steady_clock::duration tookToDialog;  // from the process's start
        std::string output;
    };

    // Kestrin.exe started on the folder, closed with Esc once its dialog shows.
    Run StartAndClose()
    {
        Run run;
        {
            const auto start = std::chrono::steady_clock::now();
            KestrinProcess kestrin(work_, output_);
            const HWND dialog = kestrin.WaitForDialog();
            run.tookToDialog = std::chrono::steady_clock::now() - start;
            if (dialog)
                test::PressKeyInCombo(GetDlgItem(dialog, IDC_SOURCE_COMBO), VK_ESCAPE);
            EXPECT_EQ(kestrin.WaitForExit(), 0u);
        }
        run.output = Output();
        return run;
    }

    const fs::path outside_ = scratch_.path() / "outside";
};

std::string TestNameOf(const ::testing::TestParamInfo<test::HostileRecord>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

long long Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// Kestrin.exe is first started on the folder before the record is planted:
// that start is Wine's start-up, and the one with the record may take at
// most a second more. Reading the 2 GB record would take far longer.
TEST_P(KestrinHostileFolder, StartActsOnNoneOfItAndSaysSoAtOnce)
{
    const test::HostileScene scene = test::MakeHostileScene(work_, outside_);
    const Run plain = StartAndClose();
    GetParam().plant(scene);
    const std::map<std::string, std::string> outsideBefore = test::Snapshot(scene.outside);
    const std::vector<std::string> entriesBefore = test::FolderEntries(scene.folder);
    const test::Pair pairBefore = test::PairIn(scene.folder);

    const Run withRecord = StartAndClose();

    EXPECT_EQ(test::Snapshot(scene.outside), outsideBefore);
    EXPECT_EQ(test::PairIn(scene.folder), pairBefore);
    EXPECT_EQ(test::FolderEntries(scene.folder), entriesBefore);
    const std::string line = std::string("kestrin: MaterialManager.kestrin-pending is not a record of a save of this "
                                         "folder (") + GetParam().why + "): left as it is\n";
    EXPECT_EQ(withRecord.output, line + plain.output);
    EXPECT_LT(withRecord.tookToDialog, plain.tookToDialog + std::chrono::seconds(1))
        << "to the dialog without the record " << Milliseconds(plain.tookToDialog) << " ms, with it "
        << Milliseconds(withRecord.tookToDialog) << " ms";
}

INSTANTIATE_TEST_SUITE_P(Kestrin, KestrinHostileFolder, ::testing::ValuesIn(test::HostileRecords()), TestNameOf);

}  // namespace
}  // namespace kestrin
