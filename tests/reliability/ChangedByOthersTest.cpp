// A copy refuses to save over a file that another program changed since the
// dialog last read or wrote it.
#include "model/OpenFolder.h"
#include "model/disk/SafeFileWriter.h"
#include "script/ByteHasher.h"
#include "script/FileFingerprint.h"
#include "tests/TestSupport.h"
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"
#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::CapturedDiagnostics;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

std::string ChangedText(const std::string& file)
{
    return "ERROR! " + file + " was changed by another program since Kestrin loaded it.\nNothing was saved.\n";
}

// Changes the content without changing the size.
std::string SameSizeEdit(std::string bytes)
{
    bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'x' ? 'y' : 'x';
    return bytes;
}

enum class Change { OtherSize, SameSizeNewTime, SameSizeTimeKept, Deleted, TouchedOnly };

struct ChangeCase {
    const char* name;
    const char* file;
    Change change;
    bool lastChangedLongAgo;  // else the files were written just before loading
    bool refused;
};

const ChangeCase kChanges[] = {
    {"DefineGrew", kDefineFileName, Change::OtherSize, true, true},
    {"SettingsEditedToTheSameSize", kSettingsFileName, Change::SameSizeNewTime, true, true},
    // Written in the same clock step as the load: only the bytes tell.
    {"DefineEditedKeepingItsTime", kDefineFileName, Change::SameSizeTimeKept, false, true},
    {"SettingsDeleted", kSettingsFileName, Change::Deleted, true, true},
    {"DefineTouchedOnly", kDefineFileName, Change::TouchedOnly, true, false},
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

void Apply(Change change, const std::string& file)
{
    const std::string bytes = ReadFile(file);
    const fs::file_time_type time = fs::last_write_time(file);
    switch (change) {
    case Change::OtherSize:
        WriteFile(file, bytes + "rem edited by hand\r\n");
        break;
    case Change::SameSizeNewTime:
        WriteFile(file, SameSizeEdit(bytes));
        fs::last_write_time(file, time + std::chrono::seconds(5));
        break;
    case Change::SameSizeTimeKept:
        WriteFile(file, SameSizeEdit(bytes));
        fs::last_write_time(file, time);
        break;
    case Change::Deleted:
        fs::remove(file);
        break;
    case Change::TouchedOnly:
        fs::last_write_time(file, fs::file_time_type::clock::now());
        break;
    }
}

class ChangedByOthers : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedByOthers, CopyWritesNeitherFileWhenEitherChanged)
{
    const ChangeCase& c = GetParam();
    ScratchFolder folder;
    test::CopyExamplesHere();
    if (c.lastChangedLongAgo) {
        for (const char* name : {kDefineFileName, kSettingsFileName})
            fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    CapturedDiagnostics quiet;
    test::ScriptedDialog scripted;
    const std::vector<std::string> listedBefore = scripted.window.sourceList;

    Apply(c.change, c.file);
    const std::string defineBefore = ReadFile(kDefineFileName);
    const std::string settingsBefore = ReadFile(kSettingsFileName);
    const std::vector<test::ShownBox>& boxes = scripted.Copy("Wood", "Changed Copy");

    if (!c.refused) {
        EXPECT_EQ(boxes, (std::vector<test::ShownBox>{test::QuestionBox("Changed Copy"), test::kSuccessBox}));
        return;
    }
    EXPECT_EQ(boxes, (std::vector<test::ShownBox>{test::QuestionBox("Changed Copy"), test::ErrorBox(ChangedText(c.file))}));
    EXPECT_EQ(ReadFile(kDefineFileName), defineBefore);
    EXPECT_EQ(ReadFile(kSettingsFileName), settingsBefore);
    std::vector<std::string> expectedEntries = {kDefineFileName, kSettingsFileName};
    if (c.change == Change::Deleted)
        std::erase(expectedEntries, c.file);
    EXPECT_EQ(test::FolderEntries(folder.path()), expectedEntries);
    // As after a failed save of the define file: the table holds the copy,
    // the lists do not show the new material.
    ASSERT_EQ(scripted.dialog.openFolder().table().Materials().size(), 8u);
    EXPECT_EQ(*scripted.dialog.openFolder().table().Materials().back().Name(), "Changed Copy");
    EXPECT_EQ(scripted.window.sourceList, listedBefore);
}

INSTANTIATE_TEST_SUITE_P(Reliability, ChangedByOthers, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(ChangedByOthersSession, CopiesAfterOwnSavesWorkAndALaterChangeIsCaught)
{
    ScratchFolder folder;
    test::CopyExamplesHere();
    CapturedDiagnostics quiet;
    test::ScriptedDialog scripted;
    EXPECT_EQ(scripted.Copy("Wood", "First"), (std::vector<test::ShownBox>{test::QuestionBox("First"), test::kSuccessBox}));
    EXPECT_EQ(scripted.Copy("Glass", "First"), std::vector<test::ShownBox>{test::kSuccessBox});

    const std::string defineSaved = ReadFile(kDefineFileName);
    WriteFile(kSettingsFileName, SameSizeEdit(ReadFile(kSettingsFileName)));
    const std::string settingsEdited = ReadFile(kSettingsFileName);
    EXPECT_EQ(scripted.Copy("Water", "First"), std::vector<test::ShownBox>{test::ErrorBox(ChangedText(kSettingsFileName))});
    EXPECT_EQ(ReadFile(kDefineFileName), defineSaved);
    EXPECT_EQ(ReadFile(kSettingsFileName), settingsEdited);
}

// A file that another program cuts short, or rewrites in place shorter, while
// the dialog holds its table: the pages the table viewed may be gone. The
// copy after it reads them without a crash and is refused, and both files
// stay as the other program left them. The files are padded past many pages,
// and the padding is what the copy and the save read.
enum class Rewrite { CutShort, RewrittenShorter };

struct RewriteCase {
    const char* name;
    const char* file;
    Rewrite rewrite;
};

const RewriteCase kRewrites[] = {
    {"SettingsCutShort", kSettingsFileName, Rewrite::CutShort},
    {"DefineCutShort", kDefineFileName, Rewrite::CutShort},
    {"SettingsRewrittenShorter", kSettingsFileName, Rewrite::RewrittenShorter},
    {"DefineRewrittenShorter", kDefineFileName, Rewrite::RewrittenShorter},
};

void PrintTo(const RewriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Wood (id 3) gets a thousand more cells and the define file a thousand more
// materials, each line long enough that the padding covers some 200 pages.
void PadExamplesHere()
{
    const std::string long_value(180, 'p');
    std::string define = ReadFile(kDefineFileName);
    std::string settings = ReadFile(kSettingsFileName);
    for (int i = 0; i < 1000; ++i) {
        const std::string id = std::to_string(1000 + i);
        define += "Material.active " + id + "\r\nMaterial.name \"Filler " + id + "\"\r\nMaterial.note " + long_value +
                  "\r\n\r\n";
        settings += "MaterialManager.createCell 3 " + id + "\r\nMaterialManager.note " + long_value + "\r\n";
    }
    WriteFile(kDefineFileName, define);
    WriteFile(kSettingsFileName, settings);
}

class CutUnderTheTable : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(CutUnderTheTable, TheNextCopyIsRefusedWithoutACrashAndWritesNothing)
{
    const RewriteCase& c = GetParam();
    ScratchFolder folder;
    test::CopyExamplesHere();
    PadExamplesHere();
    CapturedDiagnostics quiet;
    test::ScriptedDialog scripted;
    ASSERT_EQ(scripted.dialog.openFolder().table().Materials().size(), 1007u);

    const std::string bytes = ReadFile(c.file);
    if (c.rewrite == Rewrite::CutShort)
        fs::resize_file(c.file, 4096);
    else
        WriteFile(c.file, bytes.substr(0, bytes.size() / 3));
    const std::string defineLeft = ReadFile(kDefineFileName);
    const std::string settingsLeft = ReadFile(kSettingsFileName);

    EXPECT_EQ(scripted.Copy("Wood", "Cut Copy"),
              (std::vector<test::ShownBox>{test::QuestionBox("Cut Copy"), test::ErrorBox(ChangedText(c.file))}));
    EXPECT_EQ(ReadFile(kDefineFileName), defineLeft);
    EXPECT_EQ(ReadFile(kSettingsFileName), settingsLeft);
    EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    // A second try is refused alike.
    EXPECT_EQ(scripted.Copy("Wood", "Cut Copy"), std::vector<test::ShownBox>{test::ErrorBox(ChangedText(c.file))});
    EXPECT_EQ(ReadFile(kDefineFileName), defineLeft);
    EXPECT_EQ(ReadFile(kSettingsFileName), settingsLeft);
}

INSTANTIATE_TEST_SUITE_P(Reliability, CutUnderTheTable, ::testing::ValuesIn(kRewrites),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

// Every face sees it through the open folder: the plan a dry run shows and
// the save itself refuse alike, and nothing is written.
TEST(ChangedByOthersSession, TheOpenFolderPlansAndSavesTheSameRefusal)
{
    ScratchFolder folder;
    test::CopyExamplesHere();
    CapturedDiagnostics quiet;
    OpenFolder open(".");
    ASSERT_TRUE(open.Load().done());
    WriteFile(kDefineFileName, ReadFile(kDefineFileName) + "rem another program\r\n");
    const std::string defineEdited = ReadFile(kDefineFileName);
    const std::string settingsBefore = ReadFile(kSettingsFileName);
    ASSERT_TRUE(open.Copy("Wood", "Glass", test::LeaveMissing).done());

    const Outcome planned = open.PlanSave();
    const Outcome saved = open.Save();
    for (const Outcome& outcome : {planned, saved}) {
        EXPECT_EQ(outcome.kind, Outcome::Kind::ChangedByOthers);
        EXPECT_EQ(outcome.file, kDefineFileName);
    }
    EXPECT_EQ(ReadFile(kDefineFileName), defineEdited);
    EXPECT_EQ(ReadFile(kSettingsFileName), settingsBefore);
}

// Another program that changes a file while the save writes its new files
// (on a large pair that takes a good part of a second) keeps its change: the
// comparison runs after the writing, right before the first replace.
TEST(ChangedByOthersSession, AChangeMadeWhileTheNewFilesAreWrittenIsKept)
{
    for (const char* changed : {kDefineFileName, kSettingsFileName}) {
        SCOPED_TRACE(changed);
        ScratchFolder folder;
        test::CopyExamplesHere();
        CapturedDiagnostics quiet;
        // The other program appends a line while the settings file's new bytes go out.
        bool appended = false;
        test::FaultyFileSystem files([&](test::SaveStep step, const fs::path& target) {
            if (step == test::SaveStep::Write && target.filename() == kSettingsFileName && !appended) {
                WriteFile(changed, ReadFile(changed) + "rem another program\r\n");
                appended = true;
            }
            return false;
        });
        OpenFolder open(".", {}, files);
        ASSERT_TRUE(open.Load().done());
        ASSERT_TRUE(open.Copy("Wood", "Glass", test::LeaveMissing).done());
        const std::string defineBefore = ReadFile(kDefineFileName);
        const std::string settingsBefore = ReadFile(kSettingsFileName);
        const Outcome saved = open.Save();

        ASSERT_TRUE(appended);
        EXPECT_EQ(saved.kind, Outcome::Kind::ChangedByOthers);
        EXPECT_EQ(saved.file, changed);
        const bool defineChanged = std::string(changed) == kDefineFileName;
        EXPECT_EQ(ReadFile(kDefineFileName), defineChanged ? defineBefore + "rem another program\r\n" : defineBefore);
        EXPECT_EQ(ReadFile(kSettingsFileName),
                  defineChanged ? settingsBefore : settingsBefore + "rem another program\r\n");
        EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    }
}

TEST(ByteHasher, DigestDependsOnTheBytesNotOnHowTheyWereFed)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    ByteHasher whole;
    whole.Update(bytes.data(), bytes.size());
    for (const std::size_t piece : {1u, 3u, 7u, 8u, 13u, 64u}) {
        ByteHasher pieces;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            pieces.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(pieces.Digest(), whole.Digest()) << "pieces of " << piece;
    }
    for (const std::string& other : {SameSizeEdit(bytes), bytes + '\0', bytes.substr(1)}) {
        ByteHasher changed;
        changed.Update(other.data(), other.size());
        EXPECT_NE(changed.Digest(), whole.Digest());
    }
}

}  // namespace
}  // namespace kestrin
