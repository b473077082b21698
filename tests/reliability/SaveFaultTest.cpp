// Every step of a save made to fail in turn: the save reports it, the target
// keeps its exact bytes, no new file stays behind, and the dialog leaves the
// table and the files as its way out says.
#include "model/table/MaterialDatabase.h"
#include "model/save/PendingSave.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

using test::SaveStep;

// Records every step of every save through it, with the name of the file it
// saves, and fails the one at `failAt` (counted from 0 over all saves), or none.
class InjectedFault : public test::FaultyFileSystem {
public:
    explicit InjectedFault(int failAt = -1)
    {
        failWhen = [this, failAt](SaveStep step, const std::filesystem::path& target) {
            steps.push_back(step);
            targets.push_back(target.filename().string());
            return static_cast<int>(steps.size()) - 1 == failAt;
        };
    }

    std::vector<SaveStep> steps;
    std::vector<std::string> targets;
};

// A table whose files are over 2 MiB each, so the writer hands each of them
// to the system in several blocks.
MaterialDatabase BigTable()
{
    MaterialDatabase database;
    const std::string filler(400, 'x');
    for (int id = 0; id < 6000; ++id) {
        Material& material = database.MaterialsToChange().emplace_back();
        material.id = id;
        material.properties.SetValue("active", std::to_string(id));
        material.properties.SetValue("name", "Big " + std::to_string(id));
        material.properties.SetValue("notes", filler);
        MaterialCell& cell = material.FindOrAddCell(id);
        cell.properties.SetValue("createCell", "0 0");
        cell.properties.SetValue("notes", filler);
    }
    return database;
}

void ExpectOneCreateSeveralWritesThenSyncCloseReplace(const std::vector<SaveStep>& steps)
{
    ASSERT_GE(steps.size(), 7u);
    EXPECT_EQ(steps.front(), SaveStep::Create);
    for (std::size_t i = 1; i + 3 < steps.size(); ++i)
        EXPECT_EQ(steps[i], SaveStep::Write);
    EXPECT_EQ(std::vector<SaveStep>(steps.end() - 3, steps.end()),
              (std::vector<SaveStep>{SaveStep::Sync, SaveStep::Close, SaveStep::Replace}));
}

struct SaveCase {
    const char* file;
    int (*save)(MaterialDatabase&, FileFingerprint*, FileSystem&);
};

const SaveCase kSaves[] = {
    {kDefineFileName, [](MaterialDatabase& db, FileFingerprint* fp, FileSystem& files) {
         return test::SaveDefinitions(db, kDefineFileName, fp, files);
     }},
    {kSettingsFileName, [](MaterialDatabase& db, FileFingerprint* fp, FileSystem& files) {
         return test::SaveSettings(db, kSettingsFileName, fp, files);
     }},
};

TEST(SaveFaults, EveryFailingStepLeavesTheTargetAsItWas)
{
    const std::string oldBytes = "Material.active 1\r\nMaterial.name \"Old\"\r\n\r\n";
    MaterialDatabase database = BigTable();
    int faults = 0;
    for (const SaveCase& save : kSaves) {
        SCOPED_TRACE(save.file);
        ScratchFolder folder;
        std::size_t stepCount = 0;
        {
            InjectedFault none;
            ASSERT_EQ(save.save(database, nullptr, none), 0);
            ExpectOneCreateSeveralWritesThenSyncCloseReplace(none.steps);
            stepCount = none.steps.size();
        }
        for (std::size_t failAt = 0; failAt < stepCount; ++failAt) {
            SCOPED_TRACE("failing step " + std::to_string(failAt));
            WriteFile(save.file, oldBytes);
            FileFingerprint fingerprint;
            CapturedDiagnostics diagnostics;
            InjectedFault fault(static_cast<int>(failAt));
            EXPECT_EQ(save.save(database, &fingerprint, fault), -1);
            EXPECT_EQ(fault.steps.size(), failAt + 1) << "a step ran after the failing one";
            EXPECT_EQ(diagnostics.text(), std::string("ERROR! Unable to write to file: ") + save.file + "\n");
            EXPECT_EQ(ReadFile(save.file), oldBytes);
            EXPECT_EQ(test::FolderEntries(folder.path()), std::vector<std::string>{save.file});
            EXPECT_FALSE(fingerprint.known);
            ++faults;
        }
    }
    std::printf("save faults injected: %d\n", faults);
}

// Wood (id 3) copied onto a new material.
struct Baseline {
    std::vector<SaveStep> steps;
    std::vector<std::string> targets;
    std::string define;
    std::string settings;
};

const Baseline& CopyWithoutFaults()
{
    static const Baseline baseline = [] {
        Baseline result;
        ScratchFolder folder;
        test::CopyExamplesHere();
        CapturedDiagnostics quiet;
        InjectedFault none;
        test::ScriptedDialog scripted(none);
        scripted.Copy("Wood", "Fault Copy");
        result.steps = none.steps;
        result.targets = none.targets;
        result.define = ReadFile(kDefineFileName);
        result.settings = ReadFile(kSettingsFileName);
        return result;
    }();
    return baseline;
}

// Both new files are written whole, then the pending record, before the
// define file is replaced, and the settings file last; the record goes after.
TEST(SaveFaults, CopyWritesBothNewFilesBeforeReplacingEither)
{
    const Baseline& baseline = CopyWithoutFaults();
    using enum SaveStep;
    EXPECT_EQ(baseline.steps, (std::vector<SaveStep>{Create, Write, Sync, Close, Create, Write, Sync, Close, Create,
                                                      Write, Sync, Close, Replace, Replace, Replace, Remove}));
    const std::string d = kDefineFileName;
    const std::string s = kSettingsFileName;
    const std::string r = PendingRecordPath(".").filename().string();
    EXPECT_EQ(baseline.targets, (std::vector<std::string>{d, d, d, d, s, s, s, s, r, r, r, r, r, d, s, r}));
}

TEST(SaveFaults, DialogLeavesTableAndFilesAsItsWayOutSays)
{
    const Baseline& baseline = CopyWithoutFaults();
    const std::string examples = KESTRIN_EXAMPLES_DIR;
    const std::string oldDefine = ReadFile(examples + "/" + kDefineFileName);
    const std::string oldSettings = ReadFile(examples + "/" + kSettingsFileName);
    const std::size_t settingsCreate = static_cast<std::size_t>(
        std::find(baseline.targets.begin(), baseline.targets.end(), kSettingsFileName) - baseline.targets.begin());

    // The last step, the record's removal, cannot fail a save that replaced both files.
    for (std::size_t failAt = 0; failAt + 1 < baseline.steps.size(); ++failAt) {
        // A save that cannot write its pending record fails before the define file's replace, as its own.
        const std::string failing =
            baseline.targets[failAt] == kSettingsFileName ? kSettingsFileName : kDefineFileName;
        const bool inDefine = failing == kDefineFileName;
        // Only the settings file's replace comes after the define file's.
        const bool betweenReplaces = failAt + 2 == baseline.steps.size();
        SCOPED_TRACE("failing step " + std::to_string(failAt) + " of saving " + failing);
        ScratchFolder folder;
        test::CopyExamplesHere();
        CapturedDiagnostics diagnostics;
        test::FaultyFileSystem files;
        test::ScriptedDialog scripted(files);
        const std::vector<std::string> listedBefore = scripted.window.sourceList;
        {
            InjectedFault fault(static_cast<int>(failAt));
            files.failWhen = fault.failWhen;
            EXPECT_EQ(scripted.Copy("Wood", "Fault Copy"),
                      (std::vector<test::ShownBox>{
                          test::QuestionBox("Fault Copy"),
                          test::ErrorBox(inDefine ? "ERROR! Unable to save material define file!\n"
                                                  : "ERROR! Unable to save material settings file!\n")}));
            EXPECT_EQ(fault.steps.size(), failAt + 1) << "a step ran after the failing one";
            files.failWhen = nullptr;
        }
        EXPECT_EQ(ReadFile(kDefineFileName), betweenReplaces ? baseline.define : oldDefine);
        EXPECT_EQ(ReadFile(kSettingsFileName), oldSettings);
        EXPECT_EQ(test::FolderEntries(folder.path()),
                  (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
        EXPECT_NE(diagnostics.text().find("ERROR! Unable to write to file: " + failing + "\n"), std::string::npos);

        // The table holds the copy and the new material; the lists do not show it yet.
        const MaterialDatabase& table = scripted.dialog.openFolder().table();
        ASSERT_EQ(table.Materials().size(), 8u);
        const Material& wood = table.Materials()[3];
        const Material& created = table.Materials().back();
        EXPECT_EQ(*created.Name(), "Fault Copy");
        EXPECT_EQ(created.properties.size(), wood.properties.size());
        EXPECT_EQ(created.cells.size(), 4u);  // Wood's cells in the example file
        EXPECT_EQ(wood.cells.back().partnerId, created.id);
        if (failAt <= settingsCreate) {  // the settings file was never written, so copied cells keep their originals' ids
            EXPECT_EQ(*created.cells[0].properties.GetValue("createCell"), "3 3");
        }
        EXPECT_EQ(scripted.window.sourceList, listedBefore);

        // The next copy in the same session saves: what the dialog last wrote
        // is what it now finds on disk.
        EXPECT_EQ(scripted.Copy("Wood", "Fault Copy"), std::vector<test::ShownBox>{test::kSuccessBox});
    }
    std::printf("copy command faults injected: %zu\n", baseline.steps.size());
}

}  // namespace
}  // namespace kestrin
