#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"

#include <optional>

namespace kestrin {

Material* MaterialDatabase::FindMaterialByName(std::string_view materialName)
{
    for (Material& material : materials) {
        const std::optional<std::string_view> name = material.properties.GetValue("name");
        if (name && EqualsNoCase(*name, materialName))
            return &material;
    }
    return nullptr;
}

}  // namespace kestrin
