#include "model/table/MaterialIndex.h"

#include "model/table/CaseFold.h"

#include <algorithm>

namespace kestrin {

MaterialIndex::MaterialIndex(const MaterialDatabase& table)
{
    byName_.reserve(table.Materials().size());
    byId_.reserve(table.Materials().size());
    for (std::size_t i = 0; i < table.Materials().size(); ++i) {
        const Material& material = table.Materials()[i];
        byId_.emplace(material.id, i);  // emplace keeps the first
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
    const auto found = byId_.find(id);
    return found == byId_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace kestrin
