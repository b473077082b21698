// Saving on POSIX: the old file survives every failure, and a finished save
// keeps what the user set up around the file (permission bits, links).
#include "model/table/MaterialDatabase.h"
#include "model/disk/SafeFileWriter.h"
#include "script/ByteHasher.h"
#include "script/FileBytes.h"
#include "script/ScriptReader.h"
#include "script/FileFingerprint.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

namespace fs = std::filesystem;

std::vector<std::string> FolderEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Save(const std::string& path, const std::string& bytes)
{
    SafeFileWriter file(path);
    if (!file.Open())
        return false;
    file.Write(bytes);
    return file.Commit();
}

// Runs `body` in a child process and returns its exit code; the child may
// change its user or resource limits without touching the test process.
template <typename Body>
int InChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Drops to the "nobody" user when running as root, since root may write
// read-only files and would prove nothing.
bool BecomeOrdinaryUser()
{
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
}

TEST(SafeFileWriter, ReplacesTheFileAndLeavesNothingElse)
{
    ScratchFolder folder;
    WriteFile("target.con", "old bytes");
    ASSERT_TRUE(Save("target.con", "new bytes\r\n"));
    EXPECT_EQ(ReadFile("target.con"), "new bytes\r\n");
    ASSERT_TRUE(Save("created.con", "fresh"));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"created.con", "target.con"}));
}

// Many small writes and one larger than the writer gathers, so the file goes
// to the system in several blocks: every byte arrives once, in order, and the
// fingerprint is that of the whole file.
TEST(SafeFileWriter, WritesEveryPieceAcrossBlocksAndFingerprintsTheWhole)
{
    ScratchFolder folder;
    std::vector<std::string> pieces;
    for (int line = 0; line < 40000; ++line)
        pieces.push_back("Material.name \"Line " + std::to_string(line) + "\"\r\n");
    pieces.insert(pieces.begin() + 20000, std::string(3 << 20, 'b'));
    std::string expected;
    SafeFileWriter file("target.con");
    ASSERT_TRUE(file.Open());
    for (const std::string& piece : pieces) {
        file.Write(piece);
        expected += piece;
    }
    ASSERT_TRUE(file.Commit());

    EXPECT_EQ(ReadFile("target.con"), expected);
    ByteHasher whole;
    whole.Update(expected.data(), expected.size());
    EXPECT_TRUE(file.fingerprint().known);
    EXPECT_EQ(file.fingerprint().content, (ContentFingerprint{expected.size(), whole.Digest()}));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"target.con"});
}

// Loaded bytes of another file, as a save writes the lines it keeps as they
// stand: large pieces go from file to file, small ones through the buffer,
// in any order with other pieces, and the fingerprint is of what was written.
std::shared_ptr<const FileBytes> LoadBytes(const std::string& path)
{
    ScriptLineReader reader;
    EXPECT_EQ(reader.Open(path), 0);
    return reader.bytes();
}

// `piece` of `loaded` as a save hands it over: a kept run of its file.
KeptRun KeptRunOf(const FileBytes& loaded, std::string_view piece)
{
    const auto offset = static_cast<std::uint64_t>(piece.data() - reinterpret_cast<const char*>(loaded.data()));
    return KeptRun{piece, loaded.sourceFile(), offset};
}

TEST(SafeFileWriter, PiecesOfALoadedFileAreWrittenAsTheyStand)
{
    ScratchFolder folder;
    std::string source;
    for (int line = 0; line < 200000; ++line)
        source += "MaterialManager.friction " + std::to_string(line) + "\r\n";
    WriteFile("source.con", source);
    const auto loaded = LoadBytes("source.con");
    ASSERT_NE(loaded, nullptr);
    const std::string_view all(reinterpret_cast<const char*>(loaded->data()), loaded->size());

    const std::string_view pieces[] = {all.substr(0, 100), "built line\r\n", all.substr(100, 3 << 20),
                                       all.substr(5 << 20, 70000), "another\r\n", all.substr(77, 12 << 20)};
    std::string expected;
    SafeFileWriter file("target.con");
    ASSERT_TRUE(file.Open());
    for (const std::string_view piece : pieces) {
        if (piece.data() >= all.data() && piece.data() < all.data() + all.size())
            file.Write(KeptRunOf(*loaded, piece));
        else
            file.Write(piece);
        expected += piece;
    }
    ASSERT_TRUE(file.Commit());

    EXPECT_TRUE(ReadFile("target.con") == expected);
    ByteHasher whole;
    whole.Update(expected.data(), expected.size());
    EXPECT_EQ(file.fingerprint().content, (ContentFingerprint{expected.size(), whole.Digest()}));
}

// Another program cuts the loaded file short while a save writes from it:
// what the file no longer has is written from the loaded bytes, which read
// as zeros there and are marked damaged, so that the save is refused before
// anything is replaced. Nothing crashes and no piece comes out short.
TEST(SafeFileWriter, ALoadedFileCutShortWhileWritingLeavesItsBytesDamaged)
{
    ScratchFolder folder;
    const std::string source(6 << 20, 'x');
    WriteFile("source.con", source);
    const auto loaded = LoadBytes("source.con");
    ASSERT_NE(loaded, nullptr);
    fs::resize_file("source.con", 1 << 20);

    SafeFileWriter file("target.con");
    ASSERT_TRUE(file.Open());
    file.Write(KeptRunOf(*loaded, std::string_view(reinterpret_cast<const char*>(loaded->data()), loaded->size())));
    ASSERT_TRUE(file.Commit());

    const std::string written = ReadFile("target.con");
    ASSERT_EQ(written.size(), source.size());
    EXPECT_EQ(written.substr(0, 1 << 20), source.substr(0, 1 << 20));
    EXPECT_EQ(written.find_first_not_of('\0', 1 << 20), std::string::npos);
    EXPECT_TRUE(loaded->damaged());
}

TEST(SafeFileWriter, UncommittedWriterLeavesTargetAlone)
{
    ScratchFolder folder;
    WriteFile("target.con", "old bytes");
    {
        SafeFileWriter file("target.con");
        ASSERT_TRUE(file.Open());
        file.Write("half of the new");
    }
    EXPECT_EQ(ReadFile("target.con"), "old bytes");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"target.con"});
}

TEST(SafeFileWriter, KeepsPermissionBitsAndSymbolicLinks)
{
    ScratchFolder folder;
    fs::create_directory("real");
    WriteFile("real/target.con", "old");
    ASSERT_EQ(chmod("real/target.con", 0640), 0);
    fs::create_symlink("real/target.con", "link.con");

    ASSERT_TRUE(Save("link.con", "through the link"));
    EXPECT_TRUE(fs::is_symlink("link.con"));
    EXPECT_EQ(ReadFile("real/target.con"), "through the link");
    struct stat info {};
    ASSERT_EQ(stat("real/target.con", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"link.con", "real"}));
}

TEST(SafeFileWriter, RefusesAReadOnlyFileForAnOrdinaryUser)
{
    ScratchFolder folder;
    ASSERT_EQ(chmod(".", 0777), 0);
    WriteFile("locked.con", "keep me");
    WriteFile("open.con", "may change");
    ASSERT_EQ(chmod("locked.con", 0444), 0);
    ASSERT_EQ(chmod("open.con", 0666), 0);

    const int result = InChild([] {
        if (!BecomeOrdinaryUser())
            return 10;
        MaterialDatabase database;
        test::CapturedDiagnostics diagnostics;
        if (test::SaveDefinitions(database, "locked.con") != -1)
            return 11;
        if (diagnostics.text() != "ERROR! Unable to write to file: locked.con\n")
            return 12;
        return Save("open.con", "changed") ? 0 : 13;  // the same user may write a writable file
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile("locked.con"), "keep me");
    EXPECT_EQ(ReadFile("open.con"), "changed");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"locked.con", "open.con"}));
}

TEST(SafeFileWriter, WriteFailingPartWayKeepsTheOldFile)
{
    ScratchFolder folder;
    const std::string old(100000, 'o');
    WriteFile("target.con", old);

    const int result = InChild([] {
        std::signal(SIGXFSZ, SIG_IGN);  // so the write returns an error instead of killing us
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return Save("target.con", std::string(3 << 20, 'n')) ? 11 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile("target.con"), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"target.con"});
}

}  // namespace
}  // namespace kestrin
