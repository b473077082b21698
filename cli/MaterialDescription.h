#pragma once

#include "model/table/MaterialDatabase.h"

#include <string>

namespace kestrin {

// What `kestrin-cli show` prints for `material`: its properties as a save
// writes them to the define file, a block per cell (the partner by name and
// id, then the cell's properties as a save writes them to the settings
// file), then a line naming the other materials that hold a cell for it.
std::string DescribeMaterial(const MaterialDatabase& database, const Material& material);

// A material as messages name it: its name in double quotes, or
// "id N (no name)".
std::string MaterialLabel(const Material& material);

}  // namespace kestrin
