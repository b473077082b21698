#include "model/table/CellIndex.h"

#include <algorithm>
#include <climits>

namespace kestrin {

namespace {

constexpr std::int64_t kNotAskedYet = INT64_MIN;
constexpr std::int64_t kNoCells = INT64_MIN + 1;

}  // namespace

CellIndex::CellIndex(std::vector<Material>& materials)
    : materials_(materials), byId_(materials.size()), byPartner_(materials.size()),
      highestPartner_(materials.size(), kNotAskedYet)
{
    for (std::size_t i = 0; i < materials.size(); ++i)
        byId_.InsertFirst(Key(materials[i].id), static_cast<std::uint32_t>(i));
}

std::int64_t CellIndex::FindMaterial(std::int32_t id) const
{
    const std::uint32_t* found = byId_.Find(Key(id));
    return found ? std::int64_t{*found} : -1;
}

MaterialCell& CellIndex::FindOrAddCell(std::size_t material, std::int32_t partnerId, bool& added)
{
    auto& cells = materials_[material].cells;
    std::int64_t& highest = highestPartner_[material];
    if (highest == kNotAskedYet) {
        // Files tend to give each material about as many cells as the ones
        // before it, and one more for a copy to add: room for that many
        // spares growing the list step by step. The average leaves this
        // material out, which has none yet. (README, Performance: "reserved
        // cell lists": 420 against 492 ms, 16 against 32 MB of pool.)
        const std::size_t expected = indexedMaterials_ ? addedCells_ / indexedMaterials_ + 1 : 1;
        ++indexedMaterials_;
        cells.reserve(cells.size() + expected);
        highest = kNoCells;
        for (const MaterialCell& cell : cells)
            highest = std::max<std::int64_t>(highest, cell.partnerId);
    }
    std::unique_ptr<FlatIndex>& byPartner = byPartner_[material];
    if (!byPartner && partnerId <= highest) {
        byPartner = std::make_unique<FlatIndex>(cells.capacity());
        for (std::size_t i = 0; i < cells.size(); ++i)
            byPartner->InsertFirst(Key(cells[i].partnerId), static_cast<std::uint32_t>(i));
    }
    added = false;
    if (byPartner) {
        if (const std::uint32_t* cell = byPartner->Find(Key(partnerId)))
            return cells[*cell];
        byPartner->InsertFirst(Key(partnerId), static_cast<std::uint32_t>(cells.size()));
    }
    added = true;
    ++addedCells_;
    highest = std::max<std::int64_t>(highest, partnerId);
    MaterialCell& cell = cells.emplace_back();
    cell.partnerId = partnerId;
    return cell;
}

}  // namespace kestrin
