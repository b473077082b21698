#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstddef>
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

// How materials of two tables are paired.
enum class Pairing {
    // As DiffTables pairs them: by name, those of one name in table order.
    ByName,
    // One folder's table before and after an edit, where ids stay with their
    // materials: of one name, those with one id pair first (of twins with
    // one name and one id, one the edit left as it was with its like);
    // those left over (a renamed material, one without a name) pair by id,
    // in table order.
    ByNameInOneFolder,
};

inline constexpr std::size_t kNoCounterpart = static_cast<std::size_t>(-1);

// Each material's counterpart in the other table, by place, or kNoCounterpart.
struct MaterialPairs {
    std::vector<std::size_t> hereToThere;
    std::vector<std::size_t> thereToHere;
};

MaterialPairs PairMaterials(const MaterialDatabase& here, const MaterialDatabase& there, Pairing pairing);

}  // namespace kestrin
