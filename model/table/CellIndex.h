#pragma once

#include "model/memory/FlatIndex.h"
#include "model/table/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestrin {

// What a createCell line needs in one step: the first material with the
// owner id, then that material's first cell for the partner id (as
// Material::FindOrAddCell finds it), without scanning either list. A
// partner id above every one the material has cannot match: files that
// give each material's cells in rising order, as most do, need nothing
// more. Only a material asked for a lower id gets an index of its cells,
// small enough to stay in the cache while the file fills it. The index is
// valid while nobody else adds or removes materials or cells.
class CellIndex {
public:
    explicit CellIndex(std::vector<Material>& materials);

    // The index of the first material with `id`, or -1.
    std::int64_t FindMaterial(std::int32_t id) const;

    // The first cell for `partnerId` of materials[material], appended when
    // there is none; `added` says which.
    MaterialCell& FindOrAddCell(std::size_t material, std::int32_t partnerId, bool& added);

private:
    static std::uint32_t Key(std::int32_t id) { return static_cast<std::uint32_t>(id); }

    std::vector<Material>& materials_;
    FlatIndex byId_;
    std::vector<std::unique_ptr<FlatIndex>> byPartner_;
    // By material: the highest partner id of its cells, once asked for.
    std::vector<std::int64_t> highestPartner_;
    std::size_t indexedMaterials_ = 0;
    std::size_t addedCells_ = 0;
};

}  // namespace kestrin
