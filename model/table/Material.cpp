/*
 * Copies materials with their cells, packed over the shared loaded texts or cell by cell for a new
 * owner, and finds a cell by scanning in list order.
 */
#include "model/table/Material.h"

#include "model/table/MaterialFileFormat.h"

namespace kestrin {

Material::Material(const Material& other, LoadedTextAccess access) : id(other.id), properties(other.properties, access)
{
    cells.reserve(other.cells.size());
    for (const MaterialCell& cell : other.cells)
        cells.push_back(MaterialCell{cell.partnerId, PropertyList(cell.properties, access)});
}

std::optional<std::string_view> Material::Name() const
{
    return properties.GetValue(kQuotedKey);
}

MaterialCell& Material::FindOrAddCell(std::int32_t partnerId)
{
    for (MaterialCell& cell : cells) {
        if (cell.partnerId == partnerId)
            return cell;
    }
    MaterialCell& cell = cells.emplace_back();
    cell.partnerId = partnerId;
    return cell;
}

void CopyCellFor(const MaterialCell& cell, std::int32_t ownerId, MaterialCell& copy)
{
    copy.properties = cell.properties;
    // Has to follow the assignment, which brings in the old pair's createCell values. For owner 7
    // and partner 3, the new ids are 7 and 3.
    copy.properties.SetRepeatedValues(kOpenCellKey, CellIds(ownerId, copy.partnerId).text());
}

}  // namespace kestrin
