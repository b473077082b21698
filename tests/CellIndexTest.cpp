// CellIndex gives what scans in list order give: the first material with an
// id, that material's first cell for a partner, and a cell appended at the
// end when there is none.
#include "model/table/CellIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kestrin {
namespace {

std::int64_t FirstMaterialByScan(const std::vector<Material>& materials, std::int32_t id)
{
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (materials[i].id == id)
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::vector<Material> TableWithCells(const std::vector<std::vector<std::int32_t>>& partnersById,
                                     const std::vector<std::int32_t>& ids)
{
    std::vector<Material> materials;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Material& material = materials.emplace_back();
        material.id = ids[i];
        for (const std::int32_t partner : partnersById[i])
            material.cells.emplace_back().partnerId = partner;
    }
    return materials;
}

TEST(CellIndex, FindsTheFirstMaterialAndItsFirstCell)
{
    std::vector<Material> materials = TableWithCells({{2, 7, 2}, {2}, {}}, {5, 3, 5});
    CellIndex index(materials);
    EXPECT_EQ(index.FindMaterial(5), 0);
    EXPECT_EQ(index.FindMaterial(3), 1);
    EXPECT_EQ(index.FindMaterial(4), -1);

    bool added = true;
    EXPECT_EQ(&index.FindOrAddCell(0, 2, added), &materials[0].cells[0]);
    EXPECT_FALSE(added);
    EXPECT_EQ(index.FindOrAddCell(0, 9, added).partnerId, 9);
    EXPECT_TRUE(added);
    ASSERT_EQ(materials[0].cells.size(), 4u);
    EXPECT_EQ(&index.FindOrAddCell(0, 9, added), &materials[0].cells[3]);
    EXPECT_FALSE(added);
}

// Random tables with repeated ids and partners, asked in random order (and
// in every other round mostly in rising order, with now and then a lower
// one): the index and Material::FindOrAddCell on a twin table agree on every
// answer.
TEST(CellIndex, AgreesWithListOrderScans)
{
    std::mt19937 random(20261215);
    const auto below = [&random](int bound) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(bound)); };
    for (int round = 0; round < 30; ++round) {
        const int materialCount = 1 + below(12);
        std::vector<std::int32_t> ids;
        std::vector<std::vector<std::int32_t>> partners(static_cast<std::size_t>(materialCount));
        for (auto& cells : partners) {
            ids.push_back(below(8));
            for (int cell = below(6); cell > 0; --cell)
                cells.push_back(below(8));
        }
        std::vector<Material> indexed = TableWithCells(partners, ids);
        std::vector<Material> scanned = TableWithCells(partners, ids);
        CellIndex index(indexed);
        std::int32_t rising = -1;
        for (int ask = 0; ask < 200; ++ask) {
            const std::int32_t id = below(10) - 1;
            const std::int64_t material = FirstMaterialByScan(scanned, id);
            ASSERT_EQ(index.FindMaterial(id), material) << "round " << round << ", id " << id;
            if (material < 0)
                continue;
            const auto owner = static_cast<std::size_t>(material);
            const std::int32_t partner = round % 2 == 1 && ask % 7 != 0 ? rising++ / 3 : below(10) - 1;
            const std::size_t before = scanned[owner].cells.size();
            const MaterialCell& expected = scanned[owner].FindOrAddCell(partner);
            bool added = false;
            const MaterialCell& found = index.FindOrAddCell(owner, partner, added);
            ASSERT_EQ(added, scanned[owner].cells.size() > before) << "round " << round;
            ASSERT_EQ(&found - indexed[owner].cells.data(), &expected - scanned[owner].cells.data())
                << "round " << round << ", material " << owner << ", partner " << partner;
            ASSERT_EQ(indexed[owner].cells.size(), scanned[owner].cells.size());
        }
    }
}

// A file that gives every material its cells in one run, as saves write
// them: after the first material, each list is asked for once with room
// for as many cells as the ones before it and one more for a copy to add,
// so it neither moves while it fills nor holds twice what it needs.
TEST(CellIndex, ListsFilledInTurnHoldTheirCellsAndOneMore)
{
    constexpr std::size_t kCells = 300;
    std::vector<Material> materials = TableWithCells({{}, {}, {}, {}}, {1, 2, 3, 4});
    CellIndex index(materials);
    for (std::size_t owner = 0; owner < materials.size(); ++owner) {
        const MaterialCell* first = nullptr;
        for (std::size_t partner = 0; partner < kCells; ++partner) {
            bool added = false;
            const MaterialCell& cell = index.FindOrAddCell(owner, static_cast<std::int32_t>(partner), added);
            ASSERT_TRUE(added);
            if (partner == 0)
                first = &cell;
        }
        if (owner == 0)
            continue;
        EXPECT_EQ(materials[owner].cells.data(), first) << "material " << owner << " moved its list";
        EXPECT_EQ(materials[owner].cells.capacity(), kCells + 1) << "material " << owner;
    }
}

}  // namespace
}  // namespace kestrin
