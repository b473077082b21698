#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin {

// What a dry-run summary cannot tell from the table before and after: the
// copies' destinations, whose cells were replaced.
struct ChangeNotes {
    std::vector<const Material*> destinations;  // in the table after
};

// What a dry run prints: per material before, in table order, whether it is
// removed or which of its properties and cells change; then the materials
// created; then how many lines of the files a save would drop. Materials are
// paired as one folder's before and after pair (Pairing::ByNameInOneFolder).
std::string SummarizeChanges(const MaterialDatabase& before, const MaterialDatabase& after, const ChangeNotes& notes,
                             std::size_t droppedLines);

}  // namespace kestrin
