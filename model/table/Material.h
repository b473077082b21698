#pragma once

#include "model/memory/PooledAllocator.h"
#include "model/table/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrin {

// The interaction of the owning material with the material `partnerId`.
struct MaterialCell {
    std::int32_t partnerId = 0;
    PropertyList properties;
};

struct Material {
    std::int32_t id = -1;
    PropertyList properties;         // "active" first; its value begins with the id
    // In settings-file order, later ones at the end; pooled, as a large
    // settings file gives every material hundreds of cells.
    std::vector<MaterialCell, PooledAllocator<MaterialCell>> cells;

    Material() = default;
    // A copy whose lists stay packed, viewing the loaded texts (see
    // PropertyList): for a copy of the whole table, which shares them.
    Material(const Material& other, LoadedTextAccess access);

    // The value of the first "name" property, without its quotes; none when
    // the material has no name line.
    std::optional<std::string_view> Name() const;

    // The first cell for `partnerId`, or a new empty one appended for it.
    MaterialCell& FindOrAddCell(std::int32_t partnerId);
};

// Makes `copy`, whose partnerId is set, a copy of `cell` for the pair of
// `ownerId` and that partner. A cell whose file held a second createCell for
// its pair keeps that line among its properties; in the copy the line names
// the new pair too: the save rewrites only the first, and the next load
// would move the lines after it into the old pair's cell.
void CopyCellFor(const MaterialCell& cell, std::int32_t ownerId, MaterialCell& copy);

}  // namespace kestrin
