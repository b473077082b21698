// The limits of one load's texts: 64 Ki distinct keys and values shorter
// than 64 KiB are numbered; past them Append refuses and the loader keeps
// the property as a record instead.
#include "model/memory/LoadedText.h"
#include "model/table/MaterialDatabase.h"
#include "model/table/MaterialFileFormat.h"
#include "tests/TestSupport.h"
#include "tests/support/SaveOneFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrin {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

constexpr std::uint32_t kNumberedKeys = 65536;
constexpr std::size_t kLongestValue = 65535;

TEST(LoadedText, NumbersAtMost64KiDistinctKeys)
{
    LoadedText text;
    for (std::uint32_t key = 0; key < kNumberedKeys; ++key)
        ASSERT_TRUE(text.Append("k" + std::to_string(key), "v")) << key;
    EXPECT_FALSE(text.Append("one more", "v"));
    EXPECT_TRUE(text.Append("k7", "again"));  // a key already numbered still fits
    EXPECT_FALSE(text.Append("K7", "x"));     // keys keep their letter case: another key

    ASSERT_EQ(text.entryCount(), kNumberedKeys + 1);
    EXPECT_EQ(text.Key(0), "k0");
    EXPECT_EQ(text.Key(kNumberedKeys - 1), "k65535");
    EXPECT_EQ(text.Key(kNumberedKeys), "k7");
    EXPECT_EQ(text.Value(kNumberedKeys), "again");
}

// Values of the longest length, copied (no file is given), fill the 64 KiB
// blocks one after another; each is read back whole, wherever its block ended.
TEST(LoadedText, StoresValuesShorterThan64KiBAcrossBlocks)
{
    LoadedText text;
    EXPECT_FALSE(text.Append("key", std::string(kLongestValue + 1, 'x')));
    EXPECT_EQ(text.entryCount(), 0u);
    ASSERT_TRUE(text.Append("", ""));

    constexpr int kValues = 100;  // a block each
    for (int i = 0; i < kValues; ++i)
        ASSERT_TRUE(text.Append("key", std::string(kLongestValue - i % 3, static_cast<char>('a' + i % 26))));
    ASSERT_EQ(text.entryCount(), kValues + 1u);
    EXPECT_EQ(text.Key(0), "");
    EXPECT_EQ(text.Value(0), "");
    for (int i = 0; i < kValues; ++i) {
        const auto entry = static_cast<std::uint32_t>(i + 1);
        EXPECT_EQ(text.Value(entry), std::string(kLongestValue - i % 3, static_cast<char>('a' + i % 26))) << i;
    }
}

// The first blocks start small and grow: entries past each doubling of the
// first block and into the next block, and copied texts in blocks of every
// size, a text longer than the next size included, read back as appended.
TEST(LoadedText, ReadsBackAcrossGrowingBlocks)
{
    constexpr std::uint32_t kEntries = (std::uint32_t{1} << 18) + 100;  // past the first 2 MiB block
    const auto key = [](std::uint32_t entry) { return "key" + std::to_string(entry % 300); };
    const auto value = [](std::uint32_t entry) {
        const std::size_t length = entry % 1000 == 7 ? 10000 + entry % 5000 : 1 + entry % 40;
        return std::string(length, static_cast<char>('a' + entry % 26));
    };
    LoadedText text;
    for (std::uint32_t entry = 0; entry < kEntries; ++entry)
        ASSERT_TRUE(text.Append(key(entry), value(entry))) << entry;
    ASSERT_EQ(text.entryCount(), kEntries);
    for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
        ASSERT_EQ(text.Key(entry), key(entry)) << entry;
        ASSERT_EQ(text.Value(entry), value(entry)) << entry;
    }
}

// One cell with more distinct keys than a load can number: the ones past the
// limit are kept as records, and the save writes every line as it was read.
TEST(LoadedText, ACellPastTheKeyLimitKeepsEveryProperty)
{
    ScratchFolder folder;
    const std::string header = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";
    std::string settings = header + "MaterialManager.createCell 1 1\r\n";
    for (std::uint32_t key = 0; key < kNumberedKeys + 10; ++key)
        settings += "MaterialManager.k" + std::to_string(key) + " " + std::to_string(key % 7) + "\r\n";
    WriteFile(kSettingsFileName, settings);

    MaterialDatabase database;
    database.MaterialsToChange().emplace_back().id = 1;
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    const PropertyList& cell = database.Materials()[0].cells.at(0).properties;
    ASSERT_EQ(cell.size(), kNumberedKeys + 11);
    EXPECT_EQ(cell.GetValue("k65545"), "4");
    ASSERT_EQ(test::SaveSettings(database, "saved.con"), 0);
    EXPECT_EQ(ReadFile("saved.con"), settings);
}

// A cell whose lines stand in the file as a save writes them is kept as
// those lines; one reopened further on becomes a run of the table. Either
// way it reads and copies as any list does.
TEST(LoadedText, CellsKeptAsTheFilesLinesReadAsAnyList)
{
    ScratchFolder folder;
    WriteFile(kSettingsFileName, "MaterialManager.createCell 1 2\r\nMaterialManager.Sound s1\r\n"
                                 "MaterialManager.friction  0.5\r\n"
                                 "MaterialManager.createCell 1 1\r\nMaterialManager.a\t1\r\n"
                                 "MaterialManager.createCell 1 2\r\nMaterialManager.extra x y\r\n"
                                 "MaterialManager.createCell 1 3\r\nMaterialManager.b 2\r\n");
    MaterialDatabase database;
    database.MaterialsToChange().emplace_back().id = 1;
    ASSERT_EQ(database.LoadSettings(kSettingsFileName), 0);
    const auto& cells = database.Materials()[0].cells;
    ASSERT_EQ(cells.size(), 3u);

    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const auto pairs = [](const PropertyList& list) {
        Pairs out;
        for (const PropertyView property : list)
            out.emplace_back(property.key, property.value);
        return out;
    };
    EXPECT_EQ(pairs(cells[0].properties), (Pairs{{"createCell", "1 2"}, {"Sound", "s1"}, {"friction", " 0.5"},
                                                 {"createCell", "1 2"}, {"extra", "x y"}}));
    EXPECT_TRUE(cells[0].properties.packed());
    EXPECT_FALSE(cells[0].properties.KeptLines(kSettingsLinePrefix));
    EXPECT_EQ(cells[0].properties.GetValue("SOUND"), "s1");
    EXPECT_EQ(pairs(cells[1].properties), (Pairs{{"createCell", "1 1"}, {"a", "1"}}));

    const MaterialDatabase table(database);
    const PropertyList& last = table.Materials()[0].cells[2].properties;
    EXPECT_EQ(last.KeptLines(kSettingsLinePrefix)->bytes,
              "MaterialManager.createCell 1 3\r\nMaterialManager.b 2\r\n");
    EXPECT_EQ(last.GetValue("b"), "2");
    EXPECT_EQ(last.GetValue("c"), std::nullopt);
    PropertyList copied;
    copied = last;
    EXPECT_FALSE(copied.packed());
    EXPECT_EQ(pairs(copied), pairs(last));
}

}  // namespace
}  // namespace kestrin
