#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin {

// What a dry-run summary cannot tell from the table before and after: the
// copies' destinations, whose cells were replaced as a whole.
struct ChangeNotes {
    std::vector<const Material*> destinations;  // in the table after
};

// What a dry run prints: per material, in table order, whether it is
// created or removed, which properties change, how its cells change; then
// how many lines of the files a save would drop. Materials before and after
// are matched as `diff` matches them, by name, with the ids that one folder
// keeps for a renamed material and for cells (CompareTables).
std::string SummarizeChanges(const MaterialDatabase& before, const MaterialDatabase& after, const ChangeNotes& notes,
                             std::size_t droppedLines);

}  // namespace kestrin
