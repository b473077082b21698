/*
 * Copies the table, finds materials by name and reports damage to the loaded texts. Both searches
 * by name share the const one's scan.
 */
#include "model/table/MaterialDatabase.h"

#include "model/table/CaseFold.h"

#include <optional>
#include <utility>

namespace kestrin {

MaterialDatabase::MaterialDatabase(const MaterialDatabase& other)
    : linesASaveDrops_(other.linesASaveDrops_), loadedTexts_(other.loadedTexts_)
{
    materials_.reserve(other.materials_.size());
    // The packed lists view the loaded texts, so the copy must hold loadedTexts_ too, or the views
    // could outlive them.
    for (const Material& material : other.materials_)
        materials_.emplace_back(material, LoadedTextAccess());
}

MaterialDatabase& MaterialDatabase::operator=(const MaterialDatabase& other)
{
    // The full copy is made first and then moved in, so a copy that throws leaves this table
    // unchanged.
    if (this != &other)
        *this = MaterialDatabase(other);
    return *this;
}

Material* MaterialDatabase::FindMaterialByName(std::string_view materialName)
{
    return const_cast<Material*>(std::as_const(*this).FindMaterialByName(materialName));
}

const Material* MaterialDatabase::FindMaterialByName(std::string_view materialName) const
{
    for (const Material& material : materials_) {
        const std::optional<std::string_view> name = material.Name();
        // A material without a name line matches nothing, not even an empty name.
        if (name && EqualsNoCase(*name, materialName))
            return &material;
    }
    return nullptr;
}

const char* MaterialDatabase::DamagedFile() const
{
    for (std::size_t i = 0; i < loadedTexts_.size(); ++i) {
        // Relies on the define file's text being first in the list.
        if (loadedTexts_[i]->damaged())
            return i == 0 ? kDefineFileName : kSettingsFileName;
    }
    return nullptr;
}

}  // namespace kestrin
