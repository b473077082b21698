/*
 * Appends a material with three starting properties and no cells, under the wanted id if it is
 * free, else the lowest free one.
 */
#include "model/table/MaterialDatabase.h"

#include <algorithm>
#include <bitset>
#include <string>

namespace kestrin {

namespace {

// New ids are taken from 0 to 9999.
constexpr int kIdCandidates = 10000;

}  // namespace

int MaterialDatabase::FindFreeMaterialId() const
{
    // One pass over the table instead of one per candidate (README,
    // Performance: "one pass for a free id").
    std::bitset<kIdCandidates> used;
    for (const Material& material : materials_) {
        // Ids such as -1 or 12000 are skipped: they block no candidate, and set would throw for
        // them.
        if (material.id >= 0 && material.id < kIdCandidates)
            used.set(static_cast<std::size_t>(material.id));
    }
    for (int candidate = 0; candidate < kIdCandidates; ++candidate) {
        if (!used.test(static_cast<std::size_t>(candidate)))
            return candidate;
    }
    return -1;
}

std::optional<std::size_t> MaterialDatabase::CreateMaterial(std::string_view name, std::int32_t wantedId)
{
    const bool wantedIsFree = wantedId >= 0 && std::none_of(materials_.begin(), materials_.end(),
                                                            [wantedId](const Material& m) { return m.id == wantedId; });
    // With ids 0, 1 and 3 in use, a wanted 3 gives 2. A wanted 12000 is accepted, as the range
    // limits only the search.
    const int id = wantedIsFree ? wantedId : FindFreeMaterialId();
    if (id < 0)
        return std::nullopt;
    // The place is an index because the append may move the whole list, leaving older pointers to
    // materials dangling.
    const std::size_t place = materials_.size();
    Material& material = materials_.emplace_back();
    material.id = id;
    material.properties.SetValue("active", std::to_string(id));
    material.properties.SetValue("name", name);
    material.properties.SetValue("type", "0");
    return place;
}

}  // namespace kestrin
