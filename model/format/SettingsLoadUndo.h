#pragma once

#include "model/table/Material.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrin {

// What a settings load changes, noted as it goes, so that a load whose file
// turns out to be unusable half-way can leave every material as it was: the
// cells it appended, and the properties it appended to cells that were
// there before it.
class SettingsLoadUndo {
public:
    explicit SettingsLoadUndo(const std::vector<Material>& materials)
    {
        cellCounts_.reserve(materials.size());
        for (const Material& material : materials)
            cellCounts_.push_back(material.cells.size());
    }

    // Call before appending to a cell that the load found rather than made.
    void NoteFoundCell(const std::vector<Material>& materials, std::size_t material, std::size_t cell)
    {
        if (cell < cellCounts_[material])
            grownCells_.push_back({material, cell, materials[material].cells[cell].properties.size()});
    }

    void Undo(std::vector<Material>& materials) const
    {
        for (auto grown = grownCells_.rbegin(); grown != grownCells_.rend(); ++grown)
            materials[grown->material].cells[grown->cell].properties.Truncate(grown->propertyCount, LoadedTextAccess());
        for (std::size_t material = 0; material < cellCounts_.size(); ++material)
            materials[material].cells.resize(cellCounts_[material]);
    }

private:
    struct GrownCell {
        std::size_t material;
        std::size_t cell;
        std::size_t propertyCount;  // before the load
    };
    std::vector<std::size_t> cellCounts_;  // each material's, before the load
    std::vector<GrownCell> grownCells_;
};

}  // namespace kestrin
