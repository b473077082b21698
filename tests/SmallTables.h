#pragma once

#include "model/MaterialDatabase.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrin::test {

// Builds a table by hand: a material with "active" and "name".
inline Material& AddMaterial(MaterialDatabase& database, int id, const std::string& name)
{
    Material& material = database.materials.emplace_back();
    material.id = id;
    material.properties.SetValue("active", std::to_string(id));
    material.properties.SetValue("name", name);
    return material;
}

// A cell with its createCell and a "tag" that tells it apart.
inline void AddCell(Material& owner, int partnerId, const std::string& tag)
{
    MaterialCell& cell = owner.cells.emplace_back();
    cell.partnerId = partnerId;
    cell.properties.SetValue("createCell", std::to_string(owner.id) + " " + std::to_string(partnerId), true);
    cell.properties.SetValue("tag", tag, true);
}

// Each cell's partner id and tag, in order.
inline std::vector<std::pair<int, std::string>> Cells(const Material& material)
{
    std::vector<std::pair<int, std::string>> cells;
    for (const MaterialCell& cell : material.cells)
        cells.emplace_back(cell.partnerId, *cell.properties.GetValue("tag"));
    return cells;
}

}  // namespace kestrin::test
