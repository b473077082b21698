#pragma once

#include "model/MaterialDatabase.h"

#include <string>
#include <vector>

namespace kestrin {

// How the table `there` differs from `here`, one line each (without a line
// end), sorted as the dialog sorts names: by the material's name, then by
// the cell partner's. Materials are matched by name and cells by the names
// of their two materials, both without regard to case (the first material
// of a name, as the dialog finds it); properties by key, the first of each.
//   NAME: only here | only there
//   NAME: id HERE -> THERE
//   NAME: KEY: HERE -> THERE            a missing side is "(none)"
//   NAME / PARTNER: only here | only there
//   NAME / PARTNER: cells: N -> M       a pair with more cells on one side
//   NAME / PARTNER: KEY: HERE -> THERE  in the pair's first cells
// A cell's "createCell" (ids, which every save writes) is not compared, nor
// is "active" when the ids differ. Materials without a name, cells whose
// partner has no named material and lines a save drops are not compared.
// Equal tables give no lines.
std::vector<std::string> DiffTables(const MaterialDatabase& here, const MaterialDatabase& there);

}  // namespace kestrin
