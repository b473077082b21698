#include "model/CellIndex.h"

namespace kestrin {

CellIndex::CellIndex(std::vector<Material>& materials)
    : materials_(materials), byId_(materials.size()), byPartner_(materials.size())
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
    std::unique_ptr<FlatIndex>& byPartner = byPartner_[material];
    if (!byPartner) {
        // Files tend to give each material about as many cells as the ones
        // before it: room for that many spares growing the list and its
        // index step by step.
        const std::size_t expected = addedCells_ / ++indexedMaterials_ + 1;
        cells.reserve(cells.size() + expected);
        byPartner = std::make_unique<FlatIndex>(cells.size() + expected);
        for (std::size_t i = 0; i < cells.size(); ++i)
            byPartner->InsertFirst(Key(cells[i].partnerId), static_cast<std::uint32_t>(i));
    }
    added = false;
    if (const std::uint32_t* cell = byPartner->Find(Key(partnerId)))
        return cells[*cell];
    added = true;
    ++addedCells_;
    byPartner->InsertFirst(Key(partnerId), static_cast<std::uint32_t>(cells.size()));
    MaterialCell& cell = cells.emplace_back();
    cell.partnerId = partnerId;
    return cell;
}

}  // namespace kestrin
