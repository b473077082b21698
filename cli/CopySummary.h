#pragma once

#include "model/MaterialDatabase.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestrin {

// The table as loaded: what `copy --dry-run` compares the copied table with.
// A copy changes only its destination's properties and cells and appends
// cells to other materials, so this is all it needs to keep.
struct TableSnapshot {
    std::vector<std::vector<Property>> properties;  // each material's, in table order
    std::vector<std::size_t> cellCounts;
};

TableSnapshot TakeSnapshot(const MaterialDatabase& database);

// The summary `copy --dry-run` prints: per material, in table order, whether
// it is created, which properties change, how its cells change; then how
// many lines of the files a save would drop.
std::string SummarizeCopies(const TableSnapshot& before, const MaterialDatabase& after,
                            const std::vector<const Material*>& destinations, std::size_t droppedLines);

}  // namespace kestrin
