#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"

namespace kestrin {

Material* MaterialDatabase::FindMaterialByName(std::string_view materialName)
{
    for (Material& material : materials) {
        const std::string* name = material.properties.GetValue("name");
        if (name && EqualsNoCase(*name, materialName))
            return &material;
    }
    return nullptr;
}

}  // namespace kestrin
