#pragma once

#include "model/table/MaterialDatabase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// One key of a property list (or of a pair's cells read one after the
// other) with all its values in order. Views into the compared tables.
struct KeyValues {
    std::string_view key;    // as first given
    std::size_t firstPlace;  // where first given
    std::vector<std::string_view> values;
};

// A cell's partner: as this folder names it (empty when it names none), and
// its id here.
struct CellPartner {
    std::string_view name;
    std::int32_t id;
};

inline constexpr std::size_t kNoCounterpart = static_cast<std::size_t>(-1);

// What a comparison finds, told as it goes: here's materials in table
// order, each with what differs in it (its properties, then its cells in
// the order of their first cell here, then those only there), then there's
// materials that have no counterpart here.
class TableDiffReport {
public:
    virtual ~TableDiffReport() = default;
    // A material of one side that has no counterpart on the other (that side's place is kNoCounterpart).
    virtual void Unpaired(std::size_t here, std::size_t there) = 0;
    // Two counterparts, before what differs in them.
    virtual void Paired(std::size_t here, std::size_t there) = 0;
    // A key of the pair (`partner` none) or of its cells for one partner
    // whose values differ; a side without the key is none. Keys come in the
    // order of here's, then of those only there.
    virtual void KeyDiffers(const CellPartner* partner, const KeyValues* here, const KeyValues* there) = 0;
    // Cells of the pair for one partner that are not compared with the other
    // side's: those of one side only, or cells replaced (TableDiffOptions).
    virtual void CellsUnpaired(const CellPartner& partner, std::size_t hereCount, std::size_t thereCount) = 0;
};

// What a comparison of one folder's table before and after an edit knows
// besides the names: ids stay with their materials.
struct TableDiffOptions {
    // Materials of one name with one id pair first, and those left over pair
    // by id (a renamed one; one without a name). Cells match by partner id,
    // and every key is compared.
    bool sameFolder = false;
    // Places in `there` of materials whose cells were replaced as a whole:
    // their own cells are not compared, and every other material's cells for
    // them are unpaired.
    std::vector<std::size_t> replacedCells;
};

// Compares as DiffTables does (with `options`), telling `report` what differs.
void CompareTables(const MaterialDatabase& here, const MaterialDatabase& there, const TableDiffOptions& options,
                   TableDiffReport& report);

}  // namespace kestrin
