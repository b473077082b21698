/*
 * Finds a material by name with a linear scan in table order, passing over materials that have no
 * name property.
 */
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"

#include <optional>
#include <utility>

namespace kestrin {

Material* MaterialDatabase::FindMaterialByName(std::string_view materialName)
{
    // The cast only gives back the mutability this non-const object already had.
    return const_cast<Material*>(std::as_const(*this).FindMaterialByName(materialName));
}

const Material* MaterialDatabase::FindMaterialByName(std::string_view materialName) const
{
    for (const Material& material : materials) {
        const std::optional<std::string_view> name = material.properties.GetValue("name");
        if (name && EqualsNoCase(*name, materialName))
            return &material;
    }
    return nullptr;
}

}  // namespace kestrin
