// Kestrin reads a file on Windows sharing it with writers: another program
// (another Kestrin above all) getting ready to replace it meets no sharing
// violation, and a program that holds it without sharing for a moment is
// waited for, as a save waits.
#include "script/FileHandle.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace kestrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadAll(std::FILE* file)
{
    std::string bytes;
    char chunk[256];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file))
        bytes.append(chunk, got);
    return bytes;
}

// A save opens the file it is about to replace for deleting (to see that
// nothing holds it), and the replace opens it so too. Reading and that open
// go together, whichever comes first; the replace itself still waits until
// the reader closes the file (Windows renames over no open file).
TEST(FileReadingWin32, AReaderAndAWriterAboutToReplaceTheFileShareIt)
{
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "MaterialManagerDefine.con";
    test::WriteFile(file, "old\r\n");
    auto openForDeleting = [&file] {
        return CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    {
        SCOPED_TRACE("the writer first");
        const HANDLE writer = openForDeleting();
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        const Clock::time_point start = Clock::now();
        const FileHandle reading = OpenRegularFile(file);
        EXPECT_LT(Clock::now() - start, 500ms);
        ASSERT_TRUE(reading);
        EXPECT_EQ(ReadAll(reading.get()), "old\r\n");
        CloseHandle(writer);
    }
    {
        SCOPED_TRACE("the reader first");
        const FileHandle reading = OpenRegularFile(file);
        ASSERT_TRUE(reading);
        const HANDLE writer = openForDeleting();
        EXPECT_NE(writer, INVALID_HANDLE_VALUE) << GetLastError();
        CloseHandle(writer);
    }
}

// A writer holds the file without sharing it, and lets go after a moment or
// keeps it.
TEST(FileReadingWin32, AReaderWaitsForAHolderToLetGoForTwoSeconds)
{
    for (const bool letGoSoon : {true, false}) {
        SCOPED_TRACE(letGoSoon ? "let go after 300 ms" : "held throughout");
        test::TemporaryFolder folder;
        const fs::path file = folder.path() / "MaterialManagerSettings.con";
        test::WriteFile(file, "bytes\r\n");
        const HANDLE held =
            CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread letGo;
        if (letGoSoon)
            letGo = std::thread([held] {
                std::this_thread::sleep_for(300ms);
                CloseHandle(held);
            });

        const Clock::time_point start = Clock::now();
        const FileHandle reading = OpenRegularFile(file);
        const Clock::duration waited = Clock::now() - start;
        if (letGoSoon) {
            letGo.join();
            ASSERT_TRUE(reading);
            EXPECT_GE(waited, 250ms);
            EXPECT_EQ(ReadAll(reading.get()), "bytes\r\n");
            continue;
        }
        CloseHandle(held);
        EXPECT_FALSE(reading);
        EXPECT_GE(waited, 1900ms);
        EXPECT_LT(waited, 10s);
    }
}

TEST(FileReadingWin32, AFolderInTheFilesPlaceGivesNothingAtOnce)
{
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "MaterialManagerDefine.con";
    fs::create_directory(file);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(OpenRegularFile(file));
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_EQ(ReadRegularFile(file), std::nullopt);
}

}  // namespace
}  // namespace kestrin
