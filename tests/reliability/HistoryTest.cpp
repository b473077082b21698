// The history a pair save keeps: an entry only for a save that replaced
// something, and a store folder per mod folder that a person recognises.
#include "model/HistoryStore.h"
#include "model/OpenFolder.h"
#include "model/SafeFileWriter.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ScratchFolder;
using test::TemporaryFolder;

// Points the history at a store of its own for one test.
class ScratchStore {
public:
    ScratchStore() : previous_(std::getenv("KESTRIN_HISTORY_DIR") ? std::getenv("KESTRIN_HISTORY_DIR") : "")
    {
        setenv("KESTRIN_HISTORY_DIR", folder_.path().c_str(), 1);
    }
    ~ScratchStore() { setenv("KESTRIN_HISTORY_DIR", previous_.c_str(), 1); }
    std::size_t EntriesOf(const std::filesystem::path& folder) const { return ReadHistory(*HistoryFolderFor(folder)).size(); }

private:
    std::string previous_;
    TemporaryFolder folder_;
};

// A set on the example files whose save fails at the replace of `file`.
Outcome SaveFailingAt(const char* file)
{
    test::CopyExamplesInto(".");
    OpenFolder folder(".", [](std::string_view) {});
    EXPECT_TRUE(folder.Load().done());
    EXPECT_TRUE(folder.SetProperty("Glass", "friction", "0.5").done());
    SetSaveFaultHook([file](SaveStep step, const std::filesystem::path& target) {
        return step == SaveStep::Replace && target.filename() == file;
    });
    const Outcome saved = folder.Save();
    SetSaveFaultHook(nullptr);
    return saved;
}

TEST(History, FailedSaveKeepsAnEntryOnlyOnceTheDefineFileWasReplaced)
{
    struct Case {
        const char* failingFile;
        std::size_t entries;
    };
    for (const Case c : {Case{kDefineFileName, 0}, Case{kSettingsFileName, 1}}) {
        ScratchFolder scratch;
        ScratchStore store;
        CapturedDiagnostics quiet;
        EXPECT_FALSE(SaveFailingAt(c.failingFile).done());
        EXPECT_EQ(store.EntriesOf("."), c.entries) << c.failingFile;
    }
}

TEST(History, StoreFolderIsNamedFromThePathAndKeepsPathsApart)
{
    ScratchStore store;
    const std::filesystem::path one = *HistoryFolderFor("/mods/desert_b/x");
    const std::filesystem::path two = *HistoryFolderFor("/mods/desert/b_x");
    EXPECT_TRUE(one.filename().string().starts_with("mods_desert_b_x-")) << one;
    EXPECT_TRUE(two.filename().string().starts_with("mods_desert_b_x-")) << two;
    EXPECT_NE(one, two);
    EXPECT_EQ(*HistoryFolderFor("/mods/desert/b_x/"), two);
}

TEST(History, OffKeepsNothing)
{
    setenv("KESTRIN_HISTORY", "off", 1);
    EXPECT_FALSE(HistoryFolderFor("/mods"));
    unsetenv("KESTRIN_HISTORY");
}

}  // namespace
}  // namespace kestrin
