// kestrin-cli check and the loaders count the same lines as dropped by a
// save: copy tells the loaders' count, check lists the lines.
#include "model/FileCheck.h"
#include "model/MaterialDatabase.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

TEST(FileCheck, CountsTheLinesTheLoadersDrop)
{
    const std::string findings = std::string(KESTRIN_EXAMPLES_DIR) + "/../tests/cli/findings/";
    const std::string examples = std::string(KESTRIN_EXAMPLES_DIR) + "/";
    for (const std::string& folder : {findings, examples}) {
        ScratchFolder scratch;
        for (const char* name : {kDefineFileName, kSettingsFileName})
            WriteFile(name, ReadFile(folder + name));
        CapturedDiagnostics quiet;
        MaterialDatabase database;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0) << folder;
        ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0) << folder;
        const std::size_t checked = CountDroppedLines(CheckFiles("."));
        EXPECT_EQ(database.LinesASaveDrops(), checked) << folder;
        if (folder == findings) {
            EXPECT_GT(checked, 3u);
        }
    }
}

}  // namespace
}  // namespace kestrin
