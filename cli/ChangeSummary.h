#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin {

// What a dry-run summary cannot tell from the table before and after.
struct ChangeNotes {
    // The copies' destinations: their cells were replaced.
    std::vector<const Material*> destinations;
    // The materials removed, by their place in the table before; the others
    // keep their order, and new ones come at the end.
    std::vector<std::size_t> removed;
};

// What a dry run prints: per material, in table order, whether it is
// created or removed, which properties change, how its cells change; then
// how many lines of the files a save would drop.
std::string SummarizeChanges(const MaterialDatabase& before, const MaterialDatabase& after, const ChangeNotes& notes,
                             std::size_t droppedLines);

}  // namespace kestrin
