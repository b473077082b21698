// Rename, delete and set: the edits of one material beside the copy.
#include "model/table/MaterialDatabase.h"

#include "model/table/CaseFold.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kestrin {

namespace {

// The edits below look up every name through this before changing anything, so a missing name
// costs only a printed line. The pointer leads into materials_ and holds until a material is added
// or removed.
Material* FindOrReport(MaterialDatabase& database, const std::string& name, const DiagnosticReport& report)
{
    Material* material = database.FindMaterialByName(name);
    if (!material)
        report.Print(" ERROR! Unable to find a material defined of the name: %s\n", name.c_str());
    return material;
}

// Sets `key` in `properties` and prints the effect after `where`.
void SetAndReport(PropertyList& properties, const std::string& where, const std::string& key, const std::string& value,
                  const DiagnosticReport& report)
{
    if (Property* property = properties.FindProperty(key)) {
        // Printed before the assignment, while the old value is still there to show.
        report.Print(" %s %s: %s -> %s\n", where.c_str(), property->key.c_str(), property->value.c_str(),
                     value.c_str());
        property->value = value;
        return;
    }
    report.Print(" %s %s: added %s\n", where.c_str(), key.c_str(), value.c_str());
    properties.SetValue(key, value, true);
}

}  // namespace

const Material* MaterialDatabase::FindOtherMaterialByName(const Material& material, std::string_view name) const
{
    for (const Material& other : materials_) {
        const std::optional<std::string_view> otherName = other.Name();
        // Materials are told apart by address, since two may share both id and name. The one
        // passed in must therefore be an element of this table: a copy of it would find its own
        // original.
        if (&other != &material && otherName && EqualsNoCase(*otherName, name))
            return &other;
    }
    return nullptr;
}

Outcome MaterialDatabase::RenameMaterial(std::string_view name, std::string_view newName, const DiagnosticReport& report)
{
    // The copies end in the null that %s needs and a string_view may lack. They also stay valid if
    // the caller's view points into the very name that is about to be replaced.
    const std::string oldText(name);
    const std::string newText(newName);
    report.Print("RenameMaterial( %s, %s )\n", oldText.c_str(), newText.c_str());
    Material* material = FindOrReport(*this, oldText, report);
    if (!material)
        return Refusal(Outcome::Kind::NotFound, oldText);
    // Only the name property changes. Cells refer to their partners by id, so none of them needs
    // an update.
    SetAndReport(material->properties, "ID: " + std::to_string(material->id), "name", newText, report);
    return Done();
}

Outcome MaterialDatabase::DeleteMaterial(std::string_view name, const DiagnosticReport& report)
{
    const std::string nameText(name);
    report.Print("DeleteMaterial( %s )\n", nameText.c_str());
    const Material* material = FindOrReport(*this, nameText, report);
    if (!material)
        return Refusal(Outcome::Kind::NotFound, nameText);
    // Kept by value, because after the erase below the pointer no longer leads to this material.
    const std::int32_t id = material->id;
    report.Print(" ID: %d removed with its %llu cells\n", id, static_cast<unsigned long long>(material->cells.size()));
    // While another material answers to the id, the cells for it are its cells too.
    const auto sharer = std::find_if(materials_.begin(), materials_.end(),
                                     [&](const Material& other) { return other.id == id && &other != material; });
    // This flag and the sharer's name are taken before the erase, which may invalidate the
    // iterator and shift the materials.
    const bool shared = sharer != materials_.end();
    const std::string sharerName(shared ? sharer->Name().value_or("(no name)") : "");
    // The distance from the first element gives the material's index. Its own cells go with it, so
    // the count below covers other materials' cells only.
    materials_.erase(materials_.begin() + (material - materials_.data()));

    const auto forId = [id](const MaterialCell& cell) { return cell.partnerId == id; };
    std::size_t cellsForId = 0;
    for (Material& other : materials_) {
        // If two materials have id 7 and one is deleted, the cells for 7 are only counted, as they
        // still describe the other. If just one had it, they are erased, so that a later material
        // given the free id 7 does not inherit them.
        cellsForId += shared ? static_cast<std::size_t>(std::count_if(other.cells.begin(), other.cells.end(), forId))
                             : std::erase_if(other.cells, forId);
    }
    if (shared)
        report.Print(" kept %llu cells for ID %d: %s has ID %d too\n", static_cast<unsigned long long>(cellsForId), id, sharerName.c_str(), id);
    else
        report.Print(" removed %llu cells for ID %d from other materials\n", static_cast<unsigned long long>(cellsForId), id);
    return Done();
}

Outcome MaterialDatabase::SetMaterialProperty(std::string_view name, std::string_view key, std::string_view value,
                                              const DiagnosticReport& report)
{
    const std::string nameText(name);
    const std::string keyText(key);
    const std::string valueText(value);
    // Printed ahead of the lookup, so the report shows the request even when it is refused.
    report.Print("SetMaterialProperty( %s, %s, %s )\n", nameText.c_str(), keyText.c_str(), valueText.c_str());
    Material* material = FindOrReport(*this, nameText, report);
    if (!material)
        return Refusal(Outcome::Kind::NotFound, nameText);
    SetAndReport(material->properties, "ID: " + std::to_string(material->id), keyText, valueText, report);
    return Done();
}

Outcome MaterialDatabase::SetCellProperty(std::string_view name, std::string_view partnerName, std::string_view key,
                                          std::string_view value, const DiagnosticReport& report)
{
    const std::string nameText(name);
    const std::string partnerText(partnerName);
    const std::string keyText(key);
    const std::string valueText(value);
    report.Print("SetCellProperty( %s, %s, %s, %s )\n", nameText.c_str(), partnerText.c_str(), keyText.c_str(),
                 valueText.c_str());
    Material* material = FindOrReport(*this, nameText, report);
    if (!material)
        return Refusal(Outcome::Kind::NotFound, nameText);
    // May be the same material as the owner, which then gets a cell with itself. Both pointers
    // stay valid to the end, as only the owner's cell list can grow here.
    const Material* partner = FindOrReport(*this, partnerText, report);
    if (!partner)
        return Refusal(Outcome::Kind::NotFound, partnerText);
    // Owner first, then partner: materials 12 and 5 give "12 5", which serves both as the
    // createCell value and as the cell's label in the report.
    const std::string ids = std::to_string(material->id) + " " + std::to_string(partner->id);
    // If the material holds several cells for the partner's id, only the first is changed.
    const auto found = std::find_if(material->cells.begin(), material->cells.end(),
                                     [&](const MaterialCell& cell) { return cell.partnerId == partner->id; });
    MaterialCell* cell = found == material->cells.end() ? nullptr : &*found;
    if (!cell) {
        // The append may move the cells, so the pointer comes from its result and the search's
        // iterator is not used again.
        cell = &material->cells.emplace_back();
        cell->partnerId = partner->id;
        // Set before the requested key, so that createCell comes first in the new cell: a load
        // puts the property lines after a createCell into the cell it names.
        cell->properties.SetValue("createCell", ids);
        report.Print(" cell %s: created\n", ids.c_str());
    }
    // Serves found and new cells alike. For a new one the report has two lines, the cell created
    // and then the key set.
    SetAndReport(cell->properties, "cell " + ids, keyText, valueText, report);
    return Done();
}

}  // namespace kestrin
