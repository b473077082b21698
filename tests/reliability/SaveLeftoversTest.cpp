// A save that was killed leaves its new file beside the target. The dialog
// removes such files at start once they are ten minutes old, and never any
// other file.
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;

struct Entry {
    const char* name;
    int minutesOld;
    bool removed;
    bool folder = false;
};

// The names the writer gives its new files: hidden, with six characters from
// mkstemp on POSIX; with the process id and an attempt number on Windows
// (where a folder's time cannot be set through std::filesystem).
const Entry kEntries[] = {
#if defined(_WIN32)
    {"MaterialManagerDefine.con.kestrin-4242-0.tmp", 11, true},
    {"MaterialManagerSettings.con.kestrin-7-13.tmp", 60 * 24, true},
    {"MaterialManagerDefine.con.kestrin-4242-1.tmp", 9, false},
    {"MaterialManagerDefine.con.kestrin-42x-0.tmp", 11, false},
    {"MaterialManagerDefine.con.kestrin-4242-0.tmp.bak", 11, false},
#else
    {".MaterialManagerDefine.con.kestrin-a1B2c3", 11, true},
    {".MaterialManagerSettings.con.kestrin-Zz9yY8", 60 * 24, true},
    {".MaterialManagerDefine.con.kestrin-Q7w8E9", 9, false},
    {".MaterialManagerDefine.con.kestrin-a1B2c", 11, false},
    {".MaterialManagerDefine.con.kestrin-a1B2c3.bak", 11, false},
    {"MaterialManagerDefine.con.kestrin-a1B2c3", 11, false},
    {".MaterialManagerDefine.con.kestrin-d1r2e3", 11, false, true},
#endif
    {".MaterialManagerDefine.con.swp", 11, false},
    {".hidden-notes", 60, false},
};

TEST(SaveLeftovers, StaleNewFilesOfKilledSavesGoAtStartAndNothingElse)
{
    test::ScratchFolder folder;
    test::CopyExamplesHere();
    std::vector<std::string> kept = {kDefineFileName, kSettingsFileName};
    const auto now = fs::file_time_type::clock::now();
    for (const Entry& entry : kEntries) {
        if (entry.folder)
            fs::create_directory(entry.name);
        else
            test::WriteFile(entry.name, "unfinished");
        fs::last_write_time(entry.name, now - std::chrono::minutes(entry.minutesOld));
        if (!entry.removed)
            kept.push_back(entry.name);
    }
    std::sort(kept.begin(), kept.end());

    test::CapturedDiagnostics diagnostics;
    test::ScriptedDialog scripted;
    EXPECT_TRUE(scripted.window.boxes.empty());
    EXPECT_EQ(diagnostics.text(), " # Materials: 7\n");
    EXPECT_EQ(test::FolderEntries(folder.path()), kept);
}

}  // namespace
}  // namespace kestrin
