/*
 * Collects the named materials as name and id pairs, in table order or sorted for display.
 */
#include "faces/MaterialNames.h"

#include "faces/SortedInsert.h"

#include <optional>

namespace kestrin {

std::vector<NamedMaterial> NamedMaterials(const MaterialDatabase& table)
{
    std::vector<NamedMaterial> named;
    for (const Material& material : table.Materials()) {
        // Unnamed materials are skipped, so the result can be shorter than the table.
        if (const std::optional<std::string_view> name = material.Name())
            named.push_back({*name, material.id});
    }
    return named;
}

std::vector<NamedMaterial> ListedMaterials(const MaterialDatabase& table)
{
    std::vector<NamedMaterial> listed = NamedMaterials(table);
    // Sorts by the name views alone; the ids move along with their names.
    SortAsInserted(listed, [](const NamedMaterial& material) { return material.name; });
    return listed;
}

}  // namespace kestrin
