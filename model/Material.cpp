/*
 * Looks up a cell by partner id, appending one if none matches; later appends can invalidate the
 * returned reference.
 */
#include "model/Material.h"

namespace kestrin {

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

}  // namespace kestrin
