#pragma once

#include "model/table/MaterialDatabase.h"

#include <string>
#include <vector>

namespace kestrin {

// How the table `there` differs from `here`, one line each (without a line
// end), sorted as the dialog sorts names: by the material's name, then by
// the cell partner's. Materials are matched by name without regard to case;
// materials of one name pair in table order (the first with the first, and
// so on), and each one left over is only on its side. Cells are matched by
// their two materials, and a material's cells for one partner are read one
// after the other, as a load reads a second createCell for a pair. A key
// given more than once is compared as all its values in order.
//   NAME: only here | only there
//   NAME: id HERE -> THERE
//   NAME: KEY: HERE -> THERE            values joined by ", "; a missing side is "(none)"
//   NAME / PARTNER: only here | only there
//   NAME / PARTNER: KEY: HERE -> THERE
// Lines name materials by this folder's names wherever `here` holds the
// material's counterpart, `there`'s otherwise. A cell's "createCell" (ids,
// which every save writes) is not compared, nor is "active" when the ids
// differ. Materials without a name, cells whose partner has no named
// material and lines a save drops are not compared. Equal tables give no
// lines.
std::vector<std::string> DiffTables(const MaterialDatabase& here, const MaterialDatabase& there);

}  // namespace kestrin
