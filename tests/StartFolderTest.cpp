// The folder Kestrin works in, from its arguments: on real folders through
// the system's own calls (bytes on Linux, the wide calls on Windows), and the
// split of a file's path through a stand-in.
#include "model/table/MaterialDatabase.h"
#include "tests/TestSupport.h"
#include "ui/StartFolder.h"
#include "ui/StartTexts.h"
#include "ui/SystemFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using test::WriteFile;

// A path as an argument reaches Kestrin: the file system's bytes, UTF-8 on Windows.
std::string ArgumentFor(const fs::path& path)
{
#if defined(_WIN32)
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    return path.string();
#endif
}

// The working directory is a scratch folder with a define file of its own;
// "mods" in it holds both material files and a file of another name.
class StartFolderTest : public ::testing::Test {
protected:
    StartFolderTest()
    {
        WriteFile(kDefineFileName, "");
        fs::create_directory(mods_);
        for (const char* name : {kDefineFileName, kSettingsFileName, "notes.txt"})
            WriteFile(mods_ / name, "");
    }

    // The error text; the folder found is kept in `started_`.
    std::string Start(const std::vector<std::string>& arguments)
    {
        const StartFolder start = FindStartFolder(arguments, folders_);
        started_ = start.folder;
        return start.error;
    }
    // The dialog starts on `folder`, and the working directory stays.
    bool StartsIn(const fs::path& folder) const
    {
        return fs::equivalent(fs::current_path(), scratch_.path()) && fs::equivalent(started_, folder);
    }

    ScratchFolder scratch_;
    const fs::path mods_ = scratch_.path() / "mods";
    SystemFolders folders_;
    fs::path started_;
};

struct Entering {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the scratch folder
    const char* folder;                  // relative to the scratch folder
};

const Entering kEnterings[] = {
    {"no_argument", {}, "."},
    {"folder", {"mods"}, "mods"},
    {"absolute_folder", {"@/mods"}, "mods"},
    {"define_file", {"mods/MaterialManagerDefine.con"}, "mods"},
    {"absolute_settings_file", {"@/mods/MaterialManagerSettings.con"}, "mods"},
    {"bare_file_name", {"MaterialManagerDefine.con"}, "."},
};

void PrintTo(const Entering& entering, std::ostream* out)
{
    *out << entering.name;
}

class StartFolderEntering : public StartFolderTest, public ::testing::WithParamInterface<Entering> {};

TEST_P(StartFolderEntering, FindsTheFolder)
{
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument[0] == '@')
            argument = ArgumentFor(scratch_.path()) + argument.substr(1);
    }
    EXPECT_EQ(Start(arguments), "");
    EXPECT_TRUE(StartsIn(scratch_.path() / GetParam().folder)) << started_;
}

INSTANTIATE_TEST_SUITE_P(StartFolder, StartFolderEntering, ::testing::ValuesIn(kEnterings),
                         [](const ::testing::TestParamInfo<Entering>& info) { return info.param.name; });

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string text;
};

const Refusal kRefusals[] = {
    {"missing_path", {"gone"}, std::string(start_texts::kNoSuchPath) + "gone\n"},
    {"empty_path", {""}, std::string(start_texts::kNoSuchPath) + "\n"},
    {"file_of_another_name", {"mods/notes.txt"}, std::string(start_texts::kNotMaterialFile) + "mods/notes.txt\n"},
    {"two_arguments", {"mods", "mods"}, start_texts::kTooManyArguments},
    {"two_arguments_both_bad", {"gone", "gone"}, start_texts::kTooManyArguments},
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class StartFolderRefusal : public StartFolderTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StartFolderRefusal, SaysWhyAndStaysWhereItWas)
{
    EXPECT_EQ(Start(GetParam().arguments), GetParam().text);
    EXPECT_TRUE(started_.empty());
    EXPECT_TRUE(fs::equivalent(fs::current_path(), scratch_.path()));
}

INSTANTIATE_TEST_SUITE_P(StartFolder, StartFolderRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

#if defined(_WIN32)
// Names outside the ANSI code page: the wide calls find and enter the folder,
// and a missing one is named in the text as it was given.
TEST_F(StartFolderTest, NamesOutsideTheAnsiCodePageWork)
{
    const fs::path folder = scratch_.path() / L"Mods \x03A9\x03BB \x2713";
    fs::create_directory(folder);
    EXPECT_EQ(Start({ArgumentFor(folder / L"materialmanagersettings.con")}),
              std::string(start_texts::kNoSuchPath) + ArgumentFor(folder / L"materialmanagersettings.con") + "\n");
    WriteFile(folder / kSettingsFileName, "");
    // Windows' file names compare without regard to case.
    EXPECT_EQ(Start({ArgumentFor(folder / L"materialmanagersettings.con")}), "");
    EXPECT_TRUE(StartsIn(folder));
}
#else
// File names are bytes, used as they are: a name that is not UTF-8 works,
// and a name that differs from a material file's only in case is another file.
TEST_F(StartFolderTest, NamesAreBytesAsTheFileSystemHasThem)
{
    const std::string notUtf8 = "mods \xff\xfe";
    EXPECT_EQ(Start({notUtf8}), std::string(start_texts::kNoSuchPath) + notUtf8 + "\n");
    fs::create_directory(notUtf8);
    EXPECT_EQ(Start({notUtf8}), "");
    EXPECT_TRUE(StartsIn(scratch_.path() / notUtf8));

    WriteFile("materialmanagerdefine.con", "");
    EXPECT_EQ(Start({"materialmanagerdefine.con"}),
              std::string(start_texts::kNotMaterialFile) + "materialmanagerdefine.con\n");
}
#endif

// Every path names a material file; records the folder it is asked about.
class RecordingFolders : public FolderAccess {
public:
    explicit RecordingFolders(bool entering = true) : entering_(entering) {}
    PathKind KindOf(const std::string&) const override { return PathKind::File; }
    bool CanEnter(const std::string& folder) const override
    {
        entered_ = folder;
        return entering_;
    }
    const std::string& entered() const { return entered_; }

private:
    bool entering_;
    mutable std::string entered_;
};

struct FileInFolder {
    const char* file;
    const char* folder;   // as asked about
    const char* started;  // the folder the dialog starts on
};

const FileInFolder kFilesInFolders[] = {
    {"/MaterialManagerDefine.con", "/", "/"},
    {"a/b/MaterialManagerSettings.con", "a/b/", "a/b"},
    {"MaterialManagerSettings.con", ".", "."},
#if defined(_WIN32)
    {"C:\\MaterialManagerDefine.con", "C:\\", "C:\\"},
    {"C:MaterialManagerDefine.con", "C:", "C:"},
    {"\\\\server\\mods\\MATERIALMANAGERDEFINE.CON", "\\\\server\\mods\\", "\\\\server\\mods"},
    {"D:/mods\\materialmanagersettings.con", "D:/mods\\", "D:/mods"},
#endif
};

TEST(StartFolderSplit, AFileStandsForTheFolderThatHoldsIt)
{
    for (const FileInFolder& example : kFilesInFolders) {
        RecordingFolders folders;
        const StartFolder start = FindStartFolder({example.file}, folders);
        EXPECT_EQ(start.error, "") << example.file;
        EXPECT_EQ(folders.entered(), example.folder) << example.file;
        EXPECT_EQ(start.folder, SystemPath(example.started)) << example.file;
    }
}

TEST(StartFolderSplit, AFolderThatCannotBeEnteredIsNamed)
{
    RecordingFolders folders(false);
    EXPECT_EQ(FindStartFolder({"locked/MaterialManagerDefine.con"}, folders).error,
              std::string(start_texts::kCannotEnterFolder) + "locked/\n");
}

}  // namespace
}  // namespace kestrin
