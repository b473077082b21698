// A large settings file is read by two threads: one reads the lines up to a
// point near the middle while the other cuts the rest into blocks. Whatever
// the rest holds, the load must end as a load that reads every line in
// order, as ReadLinesInOrder asks for.
#include "model/format/LoadObserver.h"
#include "model/table/MaterialDatabase.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialFileFormat.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ScratchFolder;
using test::WriteFile;

constexpr int kMaterials = 40;

std::string DefineFile()
{
    std::string define;
    for (int id = 1; id <= kMaterials; ++id)
        define += "Material.active " + std::to_string(id) + "\r\nMaterial.name \"M" + std::to_string(id) + "\"\r\n\r\n";
    return define;
}

// Ordinary cells, as a save writes them, for owners `first` to `last`: about
// 3 MB for each ten owners.
std::string OrdinaryCells(int first, int last)
{
    std::string cells;
    for (int owner = first; owner <= last; ++owner) {
        for (int partner = 0; partner < 1500; ++partner) {
            cells += "MaterialManager.createCell " + std::to_string(owner) + " " + std::to_string(partner) + "\r\n";
            cells += "MaterialManager.damageMod 1.25\r\nMaterialManager.friction 0.5\r\n"
                     "MaterialManager.effectTemplate e_impact_" + std::to_string(partner) + "\r\n"
                     "MaterialManager.soundTemplate s_impact\r\nMaterialManager.elasticity 0.3\r\n";
        }
    }
    return cells;
}

// A cell whose lines are more than one list holds as lines.
std::string LongCell(int owner, int partner)
{
    std::string cell = "MaterialManager.createCell " + std::to_string(owner) + " " + std::to_string(partner) + "\r\n";
    for (int line = 0; line < 3000; ++line)
        cell += "MaterialManager.key" + std::to_string(line) + " value\r\n";
    return cell;
}

struct LoadResult {
    int status = 0;
    std::string diagnostics;
    std::string saved;
    std::size_t dropped = 0;
    std::vector<bool> keptAsLines;  // by cell, in table order
    FileFingerprint fingerprint;
};

// Loads both files, the settings file in blocks or every line in order.
LoadResult Load(bool inOrder)
{
    LoadResult result;
    CapturedDiagnostics diagnostics;
    MaterialDatabase database;
    EXPECT_EQ(database.LoadDefinitions(kDefineFileName), 0);
    ReadLinesInOrder readInOrder;
    const ScriptSource source{kSettingsFileName, &result.fingerprint, nullptr};
    result.status = inOrder ? database.LoadSettings(source, readInOrder) : database.LoadSettings(source);
    result.diagnostics = diagnostics.text();
    result.dropped = database.LinesASaveDrops();
    for (const Material& material : database.Materials()) {
        for (const MaterialCell& cell : material.cells)
            result.keptAsLines.push_back(cell.properties.KeptLines(kSettingsLinePrefix).has_value());
    }
    MemoryFile saved;
    WriteSettingsFile(database.MaterialsToChange(), saved);
    result.saved = std::move(saved.bytes);
    return result;
}

TEST(SettingsLargeFile, ReadByTwoThreadsLoadsAsLineByLine)
{
    // Material 3's cells stand in the first part; owners 11 to 40 in the rest.
    const std::string head = std::string(kSettingsHeader) + OrdinaryCells(1, 10);
    const std::string tail = OrdinaryCells(11, 40);
    struct Case {
        const char* name;
        std::string middle;  // between the ordinary cells of the rest
        std::string end;     // after them, the file's last bytes
        bool loads;
    };
    const Case cases[] = {
        {"ordinary cells only", "", "", true},
        {"lines a save would write otherwise",
         "MaterialManager.friction 9\r\n"
         "materialmanager.CREATECELL 12 2 extra\r\n"
         "MaterialManager.friction 0.5\r\n"
         "MaterialManager. bare\n"
         "MaterialManager.createCell 99 1\r\n"
         "MaterialManager.lost 1\r\n"
         "MaterialManager.createCell 2 5\r"
         "MaterialManager.sound\ta  b\r"
         "Lonely\r\n"
         "MaterialManager.damage 3 \r\n"
         "   MaterialManager.createCell 12 2\r\n"
         "MaterialManager.friction 0.7\r\n"
         "MaterialManager.createCell 12  4\r\n"
         "MaterialManager.a 1\r\n\r\n"
         "MaterialManager.b 2\r\n"
         "MaterialManager.createCell 12 01\r\n"
         "MaterialManager.c 3\r\n",
         "MaterialManager.createCell 7 1\r\nMaterialManager.x y", true},
        {"cells of the first part opened again",
         "MaterialManager.createCell 3 5\r\nMaterialManager.again 1\r\nMaterialManager.more 2\r\n"
         "MaterialManager.createCell 3 5000\r\nMaterialManager.new 1\r\n",
         "", true},
        {"a cell too long to keep as lines", LongCell(20, 5000) + LongCell(3, 7), "", true},
        {"a createCell without ids", "MaterialManager.createCell 12\r\nMaterialManager.a 1\r\n", "", false},
        {"a line too long", "MaterialManager.a " + std::string(500, 'v') + "\r\n", "", false},
        {"a zero byte", std::string("MaterialManager.a 1\0\r\n", 22), "", false},
        {"a createCell without ids, then a zero byte", "MaterialManager.createCell 12\r\n",
         std::string("MaterialManager.a \0", 19), false},
        {"a createCell without ids, then a line too long", "MaterialManager.createCell 12\r\n",
         "MaterialManager.a " + std::string(500, 'v') + "\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteFile(kDefineFileName, DefineFile());
        const std::size_t half = tail.size() / 3;
        WriteFile(kSettingsFileName, head + tail.substr(0, half) + c.middle + tail.substr(half) + c.end);

        const LoadResult twoThreads = Load(false);
        const LoadResult inOrder = Load(true);
        EXPECT_EQ(twoThreads.status, c.loads ? 0 : -1);
        EXPECT_EQ(twoThreads.status, inOrder.status);
        EXPECT_EQ(twoThreads.diagnostics, inOrder.diagnostics);
        EXPECT_TRUE(twoThreads.saved == inOrder.saved);
        EXPECT_EQ(twoThreads.dropped, inOrder.dropped);
        EXPECT_EQ(twoThreads.keptAsLines, inOrder.keptAsLines);
        EXPECT_EQ(twoThreads.fingerprint.known, inOrder.fingerprint.known);
        EXPECT_EQ(twoThreads.fingerprint.content, inOrder.fingerprint.content);
    }
}

}  // namespace
}  // namespace kestrin
