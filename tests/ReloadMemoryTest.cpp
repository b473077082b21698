// Loading a pair again and again in one process: each define load releases
// the texts of the loads before it, so the memory the process holds stays
// what one load needs.
#include "model/table/MaterialDatabase.h"
#include "tests/ResidentSize.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kestrin {
namespace {

using test::CapturedDiagnostics;
using test::ResidentBytes;
using test::ScratchFolder;
using test::WriteFile;

// Several MB: every material has a cell for each of `partners` others, each
// cell with values of its own, as the benchmark's generated pairs have.
void WriteGeneratedPair(int materials, int partners)
{
    std::string define;
    std::string settings = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";
    for (int owner = 0; owner < materials; ++owner) {
        const std::string id = std::to_string(owner);
        define += "Material.active " + id + "\r\nMaterial.name \"surface_" + id + "\"\r\nMaterial.type 1\r\n"
                  "Material.friction 0." + std::to_string(owner % 100) + "\r\n\r\n";
        for (int k = 1; k <= partners; ++k) {
            const std::string partner = std::to_string((owner + k) % materials);
            settings += "MaterialManager.createCell " + id + " " + partner + "\r\n"
                        "MaterialManager.damageMod 1." + std::to_string(k % 100) + "\r\n"
                        "MaterialManager.effectTemplate e_impact_" + id + "_" + partner + "\r\n"
                        "MaterialManager.soundTemplate s_impact_" + partner + "\r\n"
                        "MaterialManager.penetrationDeviation " + std::to_string(k % 10) + " 2\r\n";
        }
    }
    WriteFile(kDefineFileName, define);
    WriteFile(kSettingsFileName, settings);
}

TEST(ReloadMemory, StaysWhatOneLoadNeedsOverTwentyLoads)
{
    ScratchFolder folder;
    WriteGeneratedPair(300, 120);  // 36,000 cells, about 5 MB
    MaterialDatabase table;
    CapturedDiagnostics quiet;
    const std::size_t beforeLoads = ResidentBytes();
    std::size_t afterFirst = 0;
    for (int load = 1; load <= 20; ++load) {
        ASSERT_EQ(table.LoadDefinitions(kDefineFileName), 0);
        ASSERT_EQ(table.LoadSettings(kSettingsFileName), 0);
        if (load == 1)
            afterFirst = ResidentBytes();
    }
    ASSERT_EQ(table.Materials().size(), 300u);
    EXPECT_EQ(table.Materials()[299].cells.at(119).properties.GetValue("soundTemplate"), "s_impact_119");
    const std::size_t afterLast = ResidentBytes();
    if (beforeLoads == 0)
        GTEST_SKIP() << "the resident size is not known here";

    const auto kib = [](std::size_t from, std::size_t to) {
        return std::to_string((static_cast<long long>(to) - static_cast<long long>(from)) / 1024);
    };
    RecordProperty("FirstLoadKiB", kib(beforeLoads, afterFirst));
    RecordProperty("NineteenMoreKiB", kib(afterFirst, afterLast));
    EXPECT_LT(afterLast, afterFirst + (afterFirst - beforeLoads) / 2)
        << "one load took " << kib(beforeLoads, afterFirst) << " KiB; nineteen more took "
        << kib(afterFirst, afterLast) << " KiB";
}

}  // namespace
}  // namespace kestrin
