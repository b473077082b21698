// Rename, delete and set: the edits of one material beside the copy.
#include "model/table/MaterialDatabase.h"

#include "model/table/CaseFold.h"
#include "model/table/StorableName.h"
#include "model/table/StorableProperty.h"
#include "script/Diagnostics.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kestrin {

namespace {

Material* FindOrReport(MaterialDatabase& database, const std::string& name)
{
    Material* material = database.FindMaterialByName(name);
    if (!material)
        PrintDiagnostic(" ERROR! Unable to find a material defined of the name: %s\n", name.c_str());
    return material;
}

// False, with the error line, for a key or value that the line
// "<prefix><key> <value>" could not carry back to the next load.
bool CheckStorable(std::string_view prefix, const std::string& key, const std::string& value)
{
    if (FindPropertyFault(prefix, key, value) == PropertyFault::None)
        return true;
    PrintDiagnostic(" ERROR! Unable to store the line: %.*s%s %s\n", static_cast<int>(prefix.size()), prefix.data(),
                    key.c_str(), value.c_str());
    return false;
}

// Sets `key` in `properties` and prints the effect after `where`.
void SetAndReport(PropertyList& properties, const std::string& where, const std::string& key, const std::string& value)
{
    if (Property* property = properties.FindProperty(key)) {
        PrintDiagnostic(" %s %s: %s -> %s\n", where.c_str(), property->key.c_str(), property->value.c_str(),
                        value.c_str());
        property->value = value;
        return;
    }
    PrintDiagnostic(" %s %s: added %s\n", where.c_str(), key.c_str(), value.c_str());
    properties.SetValue(key, value, true);
}

}  // namespace

const Material* MaterialDatabase::FindOtherMaterialByName(const Material& material, std::string_view name) const
{
    for (const Material& other : materials_) {
        const std::optional<std::string_view> otherName = other.Name();
        if (&other != &material && otherName && EqualsNoCase(*otherName, name))
            return &other;
    }
    return nullptr;
}

int MaterialDatabase::RenameMaterial(std::string_view name, std::string_view newName)
{
    const std::string oldText(name);
    const std::string newText(newName);
    PrintDiagnostic("RenameMaterial( %s, %s )\n", oldText.c_str(), newText.c_str());
    Material* material = FindOrReport(*this, oldText);
    if (!material)
        return -1;
    if (FindNameFault(newText) != NameFault::None) {
        PrintDiagnostic(" ERROR! Unable to store the material name: %s\n", newText.c_str());
        return -1;
    }
    if (FindOtherMaterialByName(*material, newText)) {
        PrintDiagnostic(" ERROR! Another material is named: %s\n", newText.c_str());
        return -1;
    }
    SetAndReport(material->properties, "ID: " + std::to_string(material->id), "name", newText);
    return 0;
}

int MaterialDatabase::DeleteMaterial(std::string_view name)
{
    const std::string nameText(name);
    PrintDiagnostic("DeleteMaterial( %s )\n", nameText.c_str());
    const Material* material = FindOrReport(*this, nameText);
    if (!material)
        return -1;
    const std::int32_t id = material->id;
    PrintDiagnostic(" ID: %d removed with its %llu cells\n", id, static_cast<unsigned long long>(material->cells.size()));
    // While another material answers to the id, the cells for it are its cells too.
    const auto sharer = std::find_if(materials_.begin(), materials_.end(),
                                     [&](const Material& other) { return other.id == id && &other != material; });
    const bool shared = sharer != materials_.end();
    const std::string sharerName(shared ? sharer->Name().value_or("(no name)") : "");
    materials_.erase(materials_.begin() + (material - materials_.data()));

    const auto forId = [id](const MaterialCell& cell) { return cell.partnerId == id; };
    std::size_t cellsForId = 0;
    for (Material& other : materials_) {
        cellsForId += shared ? static_cast<std::size_t>(std::count_if(other.cells.begin(), other.cells.end(), forId))
                             : std::erase_if(other.cells, forId);
    }
    if (shared)
        PrintDiagnostic(" kept %llu cells for ID %d: %s has ID %d too\n", static_cast<unsigned long long>(cellsForId), id, sharerName.c_str(), id);
    else
        PrintDiagnostic(" removed %llu cells for ID %d from other materials\n", static_cast<unsigned long long>(cellsForId), id);
    return 0;
}

int MaterialDatabase::SetMaterialProperty(std::string_view name, std::string_view key, std::string_view value)
{
    const std::string nameText(name);
    const std::string keyText(key);
    const std::string valueText(value);
    PrintDiagnostic("SetMaterialProperty( %s, %s, %s )\n", nameText.c_str(), keyText.c_str(), valueText.c_str());
    Material* material = FindOrReport(*this, nameText);
    if (!material)
        return -1;
    if (EqualsNoCase(keyText, "name") || EqualsNoCase(keyText, "active")) {
        PrintDiagnostic(" ERROR! Unable to set the name or id: %s\n", keyText.c_str());
        return -1;
    }
    if (!CheckStorable(kDefineLinePrefix, keyText, valueText))
        return -1;
    SetAndReport(material->properties, "ID: " + std::to_string(material->id), keyText, valueText);
    return 0;
}

int MaterialDatabase::SetCellProperty(std::string_view name, std::string_view partnerName, std::string_view key,
                                      std::string_view value, bool createCell)
{
    const std::string nameText(name);
    const std::string partnerText(partnerName);
    const std::string keyText(key);
    const std::string valueText(value);
    PrintDiagnostic("SetCellProperty( %s, %s, %s, %s )\n", nameText.c_str(), partnerText.c_str(), keyText.c_str(),
                    valueText.c_str());
    Material* material = FindOrReport(*this, nameText);
    const Material* partner = material ? FindOrReport(*this, partnerText) : nullptr;
    if (!partner)
        return -1;
    const std::string ids = std::to_string(material->id) + " " + std::to_string(partner->id);
    if (EqualsNoCase(keyText, "createCell")) {
        PrintDiagnostic(" ERROR! Unable to set the ids of cell %s\n", ids.c_str());
        return -1;
    }
    if (!CheckStorable(kSettingsLinePrefix, keyText, valueText))
        return -1;
    const auto found = std::find_if(material->cells.begin(), material->cells.end(),
                                     [&](const MaterialCell& cell) { return cell.partnerId == partner->id; });
    MaterialCell* cell = found == material->cells.end() ? nullptr : &*found;
    if (!cell && !createCell) {
        PrintDiagnostic(" ERROR! Unable to find cell %s\n", ids.c_str());
        return -1;
    }
    if (!cell) {
        cell = &material->cells.emplace_back();
        cell->partnerId = partner->id;
        cell->properties.SetValue("createCell", ids);
        PrintDiagnostic(" cell %s: created\n", ids.c_str());
    }
    SetAndReport(cell->properties, "cell " + ids, keyText, valueText);
    return 0;
}

}  // namespace kestrin
