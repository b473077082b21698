#pragma once

#include "model/memory/FlatIndex.h"
#include "model/table/MaterialDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestrin {

// A table's materials found by name and by id in one step, each as the
// table's own searches find it: the first material whose name equals the
// one asked for without regard to case, the first material with an id. It
// holds indexes into the table's list: valid while nobody adds or removes
// materials or renames one.
class MaterialIndex {
public:
    explicit MaterialIndex(const MaterialDatabase& table);

    // The place of the first material named `name`, or none.
    std::optional<std::size_t> FindByName(std::string_view name) const;
    // The place of the first material with `id`, or none.
    std::optional<std::size_t> FindById(std::int32_t id) const;

private:
    std::unordered_map<std::string, std::size_t> byName_;
    FlatIndex byId_;  // ids as their 32 bits
};

}  // namespace kestrin
