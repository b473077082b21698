// The safe writer on Windows: bytes written as they are, the target replaced
// only by a complete new file, and nothing left behind on any way out.
#include "model/save/MaterialFilesSave.h"
#include "model/disk/SafeFileWriter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

constexpr char kTarget[] = "MaterialManagerDefine.con";
const std::string kOldBytes = "Material.active 1\r\nMaterial.name \"Old\"\r\n";

std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    SafeFileWriter out(path);
    if (!out.Open())
        return false;
    out.Write(bytes);
    return out.Commit();
}

TEST(SafeFileWriterWin32, WritesEveryByteAsItIsWithoutTextTranslation)
{
    ScratchFolder folder;
    WriteFile(kTarget, kOldBytes);
    // Lone LF, CR LF, a lone CR, Ctrl-Z (the end of a text file to the C
    // library) and a zero byte, then more than the writer buffers at once.
    std::string bytes = std::string("a\nb\r\nc\rd\x1A" "e\0f", 13) + std::string(3u << 20, 'x') + "\r\n";
    ASSERT_TRUE(WriteWhole(kTarget, bytes));
    EXPECT_EQ(ReadFile(kTarget), bytes);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{kTarget});
}

TEST(SafeFileWriterWin32, CreatesAMissingTargetInAnotherFolder)
{
    ScratchFolder folder;
    fs::create_directory("sub");
    ASSERT_TRUE(WriteWhole("sub\\" + std::string(kTarget), "new\r\n"));
    EXPECT_EQ(ReadFile(fs::path("sub") / kTarget), "new\r\n");
    EXPECT_EQ(FileNames("sub"), std::vector<std::string>{kTarget});
}

TEST(SafeFileWriterWin32, RefusesAReadOnlyTargetAndKeepsIt)
{
    ScratchFolder folder;
    WriteFile(kTarget, kOldBytes);
    ASSERT_TRUE(SetFileAttributesA(kTarget, FILE_ATTRIBUTE_READONLY));
    SafeFileWriter out(kTarget);
    EXPECT_FALSE(out.Open());
    out.Write("new");
    EXPECT_FALSE(out.Commit());
    SetFileAttributesA(kTarget, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFile(kTarget), kOldBytes);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{kTarget});
}

TEST(SafeFileWriterWin32, RefusesAFolderInTheTargetsPlace)
{
    ScratchFolder folder;
    fs::create_directory(kTarget);
    SafeFileWriter out(kTarget);
    EXPECT_FALSE(out.Open());
    EXPECT_TRUE(fs::is_directory(kTarget));
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{kTarget});
}

TEST(SafeFileWriterWin32, KeepsTheTargetWhenAnotherProgramHoldsItOpen)
{
    ScratchFolder folder;
    WriteFile(kTarget, kOldBytes);
    // Opened the way an editor might: others may read, nobody may replace.
    const HANDLE held = CreateFileA(kTarget, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteWhole(kTarget, "new\r\n"));
    CloseHandle(held);
    EXPECT_EQ(ReadFile(kTarget), kOldBytes);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{kTarget});
}

// Held open the way the C library opens a file to read it: others may read
// and write it, but not replace it.
HANDLE HoldForReading(const char* file)
{
    return CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A settings file that cannot be replaced is found before the define file is
// replaced; one that is let go of within a moment is waited for.
TEST(SafeFileWriterWin32, PairSaveWaitsForAHeldSettingsFileOrReplacesNeither)
{
    for (const bool letGoSoon : {false, true}) {
        SCOPED_TRACE(letGoSoon ? "let go after 200 ms" : "held throughout");
        ScratchFolder folder;
        const std::string examples = KESTRIN_EXAMPLES_DIR;
        for (const char* name : {kDefineFileName, kSettingsFileName})
            WriteFile(name, ReadFile(examples + "/" + name));
        MaterialDatabase database;
        FileFingerprint define;
        FileFingerprint settings;
        test::CapturedDiagnostics diagnostics;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName, &define), 0);
        ASSERT_EQ(database.LoadSettings(kSettingsFileName, &settings), 0);
        ASSERT_TRUE(database.CopyMaterial("Wood", "Glass").done());
        const std::string oldDefine = ReadFile(kDefineFileName);
        const std::string oldSettings = ReadFile(kSettingsFileName);

        const HANDLE held = HoldForReading(kSettingsFileName);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread letGo;
        if (letGoSoon)
            letGo = std::thread([held] {
                Sleep(200);
                CloseHandle(held);
            });
        const Outcome outcome = SaveMaterialFiles(".", database, define, settings);
        if (letGoSoon)
            letGo.join();
        else
            CloseHandle(held);

        std::vector<std::string> names = FileNames(folder.path());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
        if (letGoSoon) {
            EXPECT_TRUE(outcome.done());
            EXPECT_NE(ReadFile(kSettingsFileName), oldSettings);
            continue;
        }
        EXPECT_EQ(outcome.kind, Outcome::Kind::WriteFailed);
        EXPECT_EQ(outcome.file, kSettingsFileName);
        EXPECT_EQ(ReadFile(kDefineFileName), oldDefine);
        EXPECT_EQ(ReadFile(kSettingsFileName), oldSettings);
    }
}

TEST(SafeFileWriterWin32, KeepsTheTargetsAttributes)
{
    ScratchFolder folder;
    WriteFile(kTarget, kOldBytes);
    ASSERT_TRUE(SetFileAttributesA(kTarget, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(WriteWhole(kTarget, "new\r\n"));
    EXPECT_EQ(GetFileAttributesA(kTarget) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ReadFile(kTarget), "new\r\n");
}

TEST(SafeFileWriterWin32, LeavesTheTargetAloneWhenNotCommitted)
{
    ScratchFolder folder;
    WriteFile(kTarget, kOldBytes);
    {
        SafeFileWriter out(kTarget);
        ASSERT_TRUE(out.Open());
        out.Write("half a file");
    }
    EXPECT_EQ(ReadFile(kTarget), kOldBytes);
    EXPECT_EQ(FileNames(folder.path()), std::vector<std::string>{kTarget});
}

}  // namespace
}  // namespace kestrin
