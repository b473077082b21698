// Something other than a regular file in a material file's place: the load
// fails at once with the load's error box, never waiting on a FIFO or
// reading a device, and a save refuses to replace it.
#include "tests/reliability/ReliabilitySupport.h"
#include "tests/reliability/ScriptedDialog.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kestrin {
namespace {

using test::CopyExamplesHere;
using test::ScratchFolder;
using test::ShownBox;

enum class Kind { Fifo, FifoWithWriter, Folder, DevNull };

struct HostileCase {
    const char* name;
    Kind kind;
};

const HostileCase kKinds[] = {
    {"Fifo", Kind::Fifo},
    {"FifoWithWriter", Kind::FifoWithWriter},
    {"Folder", Kind::Folder},
    {"DevNull", Kind::DevNull},
};

void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

// Puts the kind in the file's place; returns a descriptor the caller closes
// (the writer end of a FIFO), or -1.
int PutInPlace(Kind kind, const char* file)
{
    std::filesystem::remove(file);
    switch (kind) {
    case Kind::Fifo:
        EXPECT_EQ(mkfifo(file, 0644), 0);
        return -1;
    case Kind::FifoWithWriter:
        EXPECT_EQ(mkfifo(file, 0644), 0);
        return open(file, O_RDWR | O_NONBLOCK);  // a writer that never writes
    case Kind::Folder:
        std::filesystem::create_directory(file);
        return -1;
    case Kind::DevNull:
        std::filesystem::create_symlink("/dev/null", file);
        return -1;
    }
    return -1;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, FailTheLoadAtOnceForEitherFile)
{
    for (const char* file : {kDefineFileName, kSettingsFileName}) {
        ScratchFolder folder;
        CopyExamplesHere();
        const int writer = PutInPlace(GetParam().kind, file);
        test::CapturedDiagnostics diagnostics;
        test::ScriptedDialog scripted;
        if (writer >= 0)
            close(writer);
        const ShownBox loadError{std::string("ERROR! Unable to load file: ") + file + "\n", "ERROR!",
                                 MessageIcon::Error, MessageButtons::Ok};
        EXPECT_EQ(scripted.window.boxes, std::vector<ShownBox>{loadError}) << file;
        EXPECT_EQ(scripted.window.endResults, std::vector<int>{kIdOk}) << file;
        // As a file that cannot be opened: the reader itself says nothing.
        EXPECT_EQ(diagnostics.text().find("ERROR!:"), std::string::npos) << diagnostics.text();
    }
}

TEST_P(HostileFiles, AreNeverReplacedByASaveOfEitherFile)
{
    for (const char* file : {kDefineFileName, kSettingsFileName}) {
        ScratchFolder folder;
        CopyExamplesHere();
        MaterialDatabase database;
        ASSERT_EQ(database.LoadDefinitions(kDefineFileName), 0);
        ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
        const int writer = PutInPlace(GetParam().kind, file);
        const std::filesystem::file_type kind = std::filesystem::symlink_status(file).type();
        test::CapturedDiagnostics diagnostics;
        const bool define = file == std::string(kDefineFileName);
        const int saved = define ? test::SaveDefinitions(database, file) : test::SaveSettings(database, file);
        if (writer >= 0)
            close(writer);
        EXPECT_EQ(saved, -1) << file;
        EXPECT_EQ(diagnostics.text(), std::string("ERROR! Unable to write to file: ") + file + "\n");
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind) << file;
        EXPECT_EQ(test::FolderEntries(folder.path()), (std::vector<std::string>{kDefineFileName, kSettingsFileName}));
    }
}

INSTANTIATE_TEST_SUITE_P(InAFilesPlace, HostileFiles, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrin
