// Saves the dialog refuses before it replaces anything: a read-only file
// (also for root, who may write anything else), and a name read from the
// define file that would come back in a line too long to be read again. The
// box says why, and both files keep their bytes.
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// 485 bytes stored without quotes: a line of 499 bytes, which loads; between
// the quotes a save puts around it, 501, which the reader refuses.
const std::string kLongName(485, 'L');

void MakeReadOnly(const char* file)
{
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

void AddLongNamedMaterial(const char*)
{
    WriteFile(kDefineFileName, ReadFile(kDefineFileName) + "Material.active 50\r\nMaterial.name " + kLongName + "\r\n");
}

struct RefusalCase {
    const char* name;
    void (*prepare)(const char* file);
    const char* file;  // the file prepared and reported
    std::string box;
};

const RefusalCase kRefusals[] = {
    {"ReadOnlyDefine", MakeReadOnly, kDefineFileName, "ERROR! Unable to save material define file!\n"},
    {"ReadOnlySettings", MakeReadOnly, kSettingsFileName, "ERROR! Unable to save material settings file!\n"},
    {"NameTooLongToReadBack", AddLongNamedMaterial, kDefineFileName,
     "ERROR! The material name \"" + kLongName +
         "\" is too long to be saved: a material name can hold at most 483 characters.\nNothing was saved.\n"},
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RefusedSave : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedSave, ShowsWhyAndLeavesBothFiles)
{
    const RefusalCase& c = GetParam();
    test::ScratchFolder folder;
    test::CopyExamplesHere();
    c.prepare(c.file);
    const std::string define = ReadFile(kDefineFileName);
    const std::string settings = ReadFile(kSettingsFileName);
    test::CapturedDiagnostics diagnostics;
    {
        test::ScriptedDialog scripted;
        ASSERT_TRUE(scripted.window.boxes.empty());
        EXPECT_EQ(scripted.Copy("Wood", "Pair Copy"),
                  (std::vector<test::ShownBox>{test::QuestionBox("Pair Copy"), test::ErrorBox(c.box)}));
    }
    EXPECT_NE(diagnostics.text().find(std::string("ERROR! Unable to write to file: ") + c.file + "\n"),
              std::string::npos)
        << diagnostics.text();
    EXPECT_EQ(ReadFile(kDefineFileName), define);
    EXPECT_EQ(ReadFile(kSettingsFileName), settings);
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));

    // The folder still loads.
    test::ScriptedDialog again;
    EXPECT_TRUE(again.window.boxes.empty());
    fs::permissions(c.file, fs::perms::owner_write, fs::perm_options::add);
}

INSTANTIATE_TEST_SUITE_P(Reliability, RefusedSave, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrin
