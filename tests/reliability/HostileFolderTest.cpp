// A mod folder from anyone, holding a crafted file at the name of Kestrin's
// pending record: every start that may repair leaves every file outside the
// folder and the user's own pair as they were, says in one line what it
// ignored, and does so at once.
#include "tests/reliability/HostileRecords.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::HostileRecord;
using test::HostileScene;

struct StartSeen {
    std::string said;  // standard error
    std::chrono::steady_clock::duration took;
};

// kestrin-cli's editing command, as a user runs it.
StartSeen RunEditingCommand(const fs::path& folder)
{
    const fs::path said = folder.parent_path() / "said";
    const std::string command = std::string("'") + KESTRIN_CLI_PROGRAM + "' -C '" + folder.string() +
                                "' set Wood friction 0.5 >/dev/null 2>'" + said.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(status, 0) << "the save went ahead";
    StartSeen seen{test::ReadFile(said), took};
    fs::remove(said);
    return seen;
}

// The dialog (the logic both desktop programs run), started on the folder,
// then asked to copy.
StartSeen StartTheDialog(const fs::path& folder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    test::CapturedDiagnostics quiet;
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    {
        test::ScriptedDialog scripted;
        const std::vector<test::ShownBox>& boxes = scripted.Copy("Wood", "Oak");
        EXPECT_EQ(boxes.size(), 2u);
        if (boxes.size() == 2) {
            EXPECT_EQ(boxes[0], test::QuestionBox("Oak"));
            EXPECT_EQ(boxes[1].caption, "ERROR!");
            EXPECT_NE(boxes[1].text.find(".MaterialManager.kestrin-pending is "), std::string::npos) << boxes[1].text;
        }
    }
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string said = ::testing::internal::GetCapturedStderr();
    fs::current_path(previous);
    return {said, took};
}

struct Start {
    const char* name;
    const char* program;  // how its lines begin
    StartSeen (*run)(const fs::path& folder);
};

const Start kStarts[] = {
    {"an editing command", "kestrin-cli", RunEditingCommand},
    {"the dialog", "kestrin", StartTheDialog},
};

TEST(HostileFolder, NoStartActsOnACraftedRecord)
{
    setenv("KESTRIN_HISTORY", "off", 1);
    for (const HostileRecord& record : test::HostileRecords()) {
        for (const Start& start : kStarts) {
            SCOPED_TRACE(std::string(record.name) + ", opened by " + start.name);
            test::TemporaryFolder root;
            const HostileScene scene = test::MakeHostileScene(root.path() / "mod", root.path() / "outside");
            record.plant(scene);
            const std::map<std::string, std::string> outsideBefore = test::Snapshot(scene.outside);
            const std::vector<std::string> entriesBefore = test::FolderEntries(scene.folder);
            const test::Pair pairBefore = test::PairIn(scene.folder);

            const StartSeen seen = start.run(scene.folder);

            EXPECT_EQ(test::Snapshot(scene.outside), outsideBefore);
            EXPECT_EQ(test::PairIn(scene.folder), pairBefore);
            EXPECT_EQ(test::FolderEntries(scene.folder), entriesBefore);
            const std::string line = std::string(start.program) +
                                     ": .MaterialManager.kestrin-pending is not a record of a save of this folder (" +
                                     record.why + "): left as it is\n";
            EXPECT_EQ(seen.said.substr(0, line.size()), line) << seen.said;
            EXPECT_EQ(seen.said.find(line, 1), std::string::npos) << "said twice";
            EXPECT_LT(seen.took, std::chrono::seconds(1));
        }
    }
}

}  // namespace
}  // namespace kestrin
