#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrin {

// A material that has a name, as the lists name it. The name is a view into
// the table, valid until the table changes or ends.
struct NamedMaterial {
    std::string_view name;
    std::int32_t id;
};

// The materials of `table` that have a name, in table order: what the
// dialog hands its lists, which sort as they insert.
std::vector<NamedMaterial> NamedMaterials(const MaterialDatabase& table);

// The same in the order the dialog's lists show them (see
// SortedInsertPosition): what kestrin-cli lists and completes.
std::vector<NamedMaterial> ListedMaterials(const MaterialDatabase& table);

}  // namespace kestrin
