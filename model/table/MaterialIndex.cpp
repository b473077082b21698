#include "model/table/MaterialIndex.h"

#include "model/table/CaseFold.h"

#include <algorithm>

namespace kestrin {

// The id index is flat: diff asks it for a cell's partner once or twice a
// cell. Gain: diff on the large set 0.25 against 0.28 s (load 2.7; README,
// Performance: "names and ids looked up once").
MaterialIndex::MaterialIndex(const MaterialDatabase& table) : byId_(table.Materials().size())
{
    byName_.reserve(table.Materials().size());
    for (std::size_t i = 0; i < table.Materials().size(); ++i) {
        const Material& material = table.Materials()[i];
        byId_.InsertFirst(static_cast<std::uint32_t>(material.id), static_cast<std::uint32_t>(i));
        if (const std::optional<std::string_view> name = material.Name())
            byName_.emplace(FoldedName(*name), i);
    }
}

std::optional<std::size_t> MaterialIndex::FindByName(std::string_view name) const
{
    const auto found = byName_.find(FoldedName(name));
    return found == byName_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::size_t> MaterialIndex::FindById(std::int32_t id) const
{
    const std::uint32_t* found = byId_.Find(static_cast<std::uint32_t>(id));
    return found ? std::optional<std::size_t>(*found) : std::nullopt;
}

}  // namespace kestrin
