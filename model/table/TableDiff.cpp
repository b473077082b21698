#include "model/table/TableDiff.h"

#include "model/table/CaseFold.h"
#include "model/table/MaterialFileFormat.h"
#include "model/table/MaterialIndex.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kestrin {

namespace {

constexpr std::string_view kMissing = "(none)";
constexpr std::string_view kValueSeparator = ", ";
constexpr std::size_t kNone = kNoCounterpart;

using Lists = std::span<const PropertyList* const>;

bool IsSkipped(std::string_view key, std::string_view skipped)
{
    return !skipped.empty() && EqualsNoCase(key, skipped);
}

// Whether two lists hold the same keys in the same order with the same
// values, `skipped`'s aside: then no key's values differ. Most lists of two
// related tables are so, and this is much cheaper than gathering each key's
// values.
bool SameInOrder(const PropertyList& here, const PropertyList& there, std::string_view skipped)
{
    if (here.size() != there.size())
        return false;
    for (std::size_t i = 0; i < here.size(); ++i) {
        const PropertyView a = here[i];
        const PropertyView b = there[i];
        if (a.key != b.key || (a.value != b.value && !IsSkipped(a.key, skipped)))
            return false;
    }
    return true;
}

// The keys of `lists` read one after the other, `skipped` aside, sorted
// without regard to case.
std::vector<KeyValues> ValuesByKey(Lists lists, std::string_view skipped)
{
    std::vector<PropertyView> properties;
    for (const PropertyList* list : lists) {
        for (const PropertyView property : *list) {
            if (!IsSkipped(property.key, skipped))
                properties.push_back(property);
        }
    }
    std::vector<std::size_t> places(properties.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
        return CompareNoCase(properties[a].key, properties[b].key) < 0;
    });
    std::vector<KeyValues> keys;
    for (const std::size_t place : places) {
        const PropertyView property = properties[place];
        if (keys.empty() || !EqualsNoCase(keys.back().key, property.key))
            keys.push_back({property.key, place, {}});
        keys.back().values.push_back(property.value);
    }
    return keys;
}

// One table with its index, and for each of its materials the place of its
// counterpart in the other table, or kNone. Materials of one name (A-Z case
// aside) form a chain in table order.
struct IndexedTable {
    const MaterialDatabase& table;
    MaterialIndex index;
    bool comparesUnnamed;
    std::vector<std::size_t> firstsOfNames;  // the first material of each name, in table order
    std::vector<std::size_t> nextOfName;     // the next material of the same name, or kNone
    std::vector<std::size_t> counterparts;

    IndexedTable(const MaterialDatabase& compared, bool unnamedToo)
        : table(compared), index(compared), comparesUnnamed(unnamedToo), nextOfName(compared.materials.size(), kNone),
          counterparts(compared.materials.size(), kNone)
    {
        std::vector<std::size_t> lastOfName(table.materials.size(), kNone);
        for (std::size_t i = 0; i < table.materials.size(); ++i) {
            if (!Named(i))
                continue;
            const std::size_t first = *index.FindByName(NameAt(i));
            if (first == i)
                firstsOfNames.push_back(i);
            else
                nextOfName[lastOfName[first]] = i;
            lastOfName[first] = i;
        }
    }

    bool Named(std::size_t place) const { return table.materials[place].Name().has_value(); }
    bool Compared(std::size_t place) const { return comparesUnnamed || Named(place); }
    std::string_view NameAt(std::size_t place) const { return table.materials[place].Name().value_or(""); }

    // The named partner of a cell, as the table's first material with its id.
    std::optional<std::size_t> Partner(const MaterialCell& cell) const
    {
        const std::optional<std::size_t> partner = index.FindById(cell.partnerId);
        if (!partner || !Named(*partner))
            return std::nullopt;
        return partner;
    }
};

void Pair(IndexedTable& here, IndexedTable& there, std::size_t a, std::size_t b)
{
    here.counterparts[a] = b;
    there.counterparts[b] = a;
}

bool SameId(const IndexedTable& here, const IndexedTable& there, std::size_t a, std::size_t b)
{
    return here.table.materials[a].id == there.table.materials[b].id;
}

// Pairs the materials of one name in `here` (from `a`) and `there` (from
// `b`): with `sameIdsFirst` those with one id, then the others in table order.
void PairName(IndexedTable& here, IndexedTable& there, std::size_t a, std::size_t b, bool sameIdsFirst)
{
    if (sameIdsFirst) {
        for (std::size_t x = a; x != kNone; x = here.nextOfName[x]) {
            for (std::size_t y = b; y != kNone && here.counterparts[x] == kNone; y = there.nextOfName[y]) {
                if (there.counterparts[y] == kNone && SameId(here, there, x, y))
                    Pair(here, there, x, y);
            }
        }
    }
    while (a != kNone && b != kNone) {
        if (here.counterparts[a] != kNone) {
            a = here.nextOfName[a];
        } else if (there.counterparts[b] != kNone) {
            b = there.nextOfName[b];
        } else {
            Pair(here, there, a, b);
            a = here.nextOfName[a];
            b = there.nextOfName[b];
        }
    }
}

// Pairs the materials left without a counterpart by id, in table order.
void PairLeftoversById(IndexedTable& here, IndexedTable& there)
{
    std::unordered_map<std::int32_t, std::vector<std::size_t>> leftThere;
    for (std::size_t b = there.counterparts.size(); b-- > 0;) {
        if (there.counterparts[b] == kNone)
            leftThere[there.table.materials[b].id].push_back(b);  // last first: taken from the back
    }
    for (std::size_t a = 0; a < here.counterparts.size(); ++a) {
        const auto found = leftThere.find(here.table.materials[a].id);
        if (here.counterparts[a] != kNone || found == leftThere.end() || found->second.empty())
            continue;
        Pair(here, there, a, found->second.back());
        found->second.pop_back();
    }
}

// Pairs the materials of each name of `here` with those of `there`.
void PairMaterials(IndexedTable& here, IndexedTable& there, bool sameFolder)
{
    for (const std::size_t first : here.firstsOfNames) {
        const std::optional<std::size_t> b = there.index.FindByName(here.NameAt(first));
        if (b)
            PairName(here, there, first, *b, sameFolder);
    }
    if (sameFolder)
        PairLeftoversById(here, there);
}

class Differ {
public:
    Differ(const MaterialDatabase& here, const MaterialDatabase& there, const TableDiffOptions& options,
           TableDiffReport& report)
        : here_(here, options.sameFolder), there_(there, options.sameFolder), sameFolder_(options.sameFolder),
          replaced_(there.materials.size(), false), report_(report)
    {
        PairMaterials(here_, there_, sameFolder_);
        for (const std::size_t place : options.replacedCells) {
            replaced_[place] = true;
            replacedIds_.push_back(there.materials[place].id);
        }
    }

    void Run()
    {
        for (std::size_t i = 0; i < here_.table.materials.size(); ++i) {
            if (!here_.Compared(i))
                continue;
            const std::size_t counterpart = here_.counterparts[i];
            if (counterpart == kNone) {
                report_.Unpaired(i, kNone);
                continue;
            }
            report_.Paired(i, counterpart);
            CompareMaterials(here_.table.materials[i], there_.table.materials[counterpart]);
            if (replaced_[counterpart])
                continue;
            if (sameFolder_)
                CompareCellsById(here_.table.materials[i], there_.table.materials[counterpart]);
            else
                CompareCells(here_.table.materials[i], there_.table.materials[counterpart]);
        }
        for (std::size_t i = 0; i < there_.table.materials.size(); ++i) {
            if (there_.Compared(i) && there_.counterparts[i] == kNone)
                report_.Unpaired(kNone, i);
        }
    }

private:
    // Each key's values in order; reported in the order of here's keys, then
    // of the keys only there.
    void CompareProperties(const CellPartner* partner, Lists here, Lists there, std::string_view skipped)
    {
        if (here.size() == 1 && there.size() == 1 && SameInOrder(*here[0], *there[0], skipped))
            return;
        const std::vector<KeyValues> before = ValuesByKey(here, skipped);
        const std::vector<KeyValues> after = ValuesByKey(there, skipped);
        std::vector<std::pair<std::pair<bool, std::size_t>, std::pair<const KeyValues*, const KeyValues*>>> changes;
        auto b = before.begin();
        auto a = after.begin();
        while (b != before.end() || a != after.end()) {
            const int order = b == before.end() ? 1 : (a == after.end() ? -1 : CompareNoCase(b->key, a->key));
            const KeyValues* was = order <= 0 ? &*b++ : nullptr;
            const KeyValues* is = order >= 0 ? &*a++ : nullptr;
            if (was && is && was->values == is->values)
                continue;
            changes.push_back({{!was, was ? was->firstPlace : is->firstPlace}, {was, is}});
        }
        std::sort(changes.begin(), changes.end());
        for (const auto& change : changes)
            report_.KeyDiffers(partner, change.second.first, change.second.second);
    }

    void CompareMaterials(const Material& here, const Material& there)
    {
        const PropertyList* const hereList = &here.properties;
        const PropertyList* const thereList = &there.properties;
        const bool idsDiffer = here.id != there.id && !sameFolder_;
        CompareProperties(nullptr, {&hereList, 1}, {&thereList, 1}, idsDiffer ? kOpenMaterialKey : "");
    }

    // The property lists of one material's cells for one partner, in order;
    // a load reads them as one cell, its keys given again after each
    // createCell.
    using PairCells = std::vector<const PropertyList*>;

    // Cells match by partner: here's partner by the place of its
    // counterpart in `there`, there's by its own place. The pairs are
    // gathered in two lists by that place, cleared again (keeping their
    // room) for the next material. Partners are named by this folder's
    // names where it has them.
    void CompareCells(const Material& here, const Material& there)
    {
        hereCells_.resize(there_.table.materials.size());
        thereCells_.resize(there_.table.materials.size());
        std::vector<std::pair<std::size_t, CellPartner>> order;  // here's partners, with their names here
        for (const MaterialCell& cell : here.cells) {
            const std::optional<std::size_t> partner = here_.Partner(cell);
            if (!partner)
                continue;
            const CellPartner named{here_.NameAt(*partner), cell.partnerId};
            const std::size_t counterpart = here_.counterparts[*partner];
            if (counterpart == kNone) {
                report_.CellsUnpaired(named, 1, 0);
                continue;
            }
            if (hereCells_[counterpart].empty())
                order.emplace_back(counterpart, named);
            hereCells_[counterpart].push_back(&cell.properties);
        }
        for (const MaterialCell& cell : there.cells) {
            if (const std::optional<std::size_t> partner = there_.Partner(cell))
                thereCells_[*partner].push_back(&cell.properties);
        }
        for (const auto& [partner, named] : order)
            ComparePair(named, hereCells_[partner], thereCells_[partner]);
        for (const MaterialCell& cell : there.cells) {
            const std::optional<std::size_t> partner = there_.Partner(cell);
            if (partner && hereCells_[*partner].empty() && !thereCells_[*partner].empty())
                report_.CellsUnpaired({NameHere(*partner), cell.partnerId}, 0, thereCells_[*partner].size());
            if (partner)
                thereCells_[*partner].clear();
        }
        for (const auto& [partner, named] : order)
            hereCells_[partner].clear();
    }

    // The name of there's material at `place` as this folder names it.
    std::string_view NameHere(std::size_t place) const
    {
        const std::size_t counterpart = there_.counterparts[place];
        return counterpart == kNone ? there_.NameAt(place) : here_.NameAt(counterpart);
    }

    void ComparePair(const CellPartner& partner, const PairCells& here, const PairCells& there)
    {
        if (there.empty())
            report_.CellsUnpaired(partner, here.size(), 0);
        else
            CompareProperties(&partner, here, there, kOpenCellKey);
    }

    // Cells match by partner id, in the order of their first cell here, then
    // of those only there. Every key is compared.
    void CompareCellsById(const Material& here, const Material& there)
    {
        struct IdCells {
            CellPartner partner;
            PairCells here, there;
        };
        std::vector<IdCells> byId;
        std::unordered_map<std::int32_t, std::size_t> places;
        const auto cellsFor = [&](std::int32_t id) -> IdCells& {
            const auto [found, added] = places.emplace(id, byId.size());
            if (added) {
                const std::optional<std::size_t> partner = here_.index.FindById(id);
                byId.push_back({{partner ? here_.NameAt(*partner) : std::string_view(), id}, {}, {}});
            }
            return byId[found->second];
        };
        for (const MaterialCell& cell : here.cells)
            cellsFor(cell.partnerId).here.push_back(&cell.properties);
        for (const MaterialCell& cell : there.cells)
            cellsFor(cell.partnerId).there.push_back(&cell.properties);
        for (const IdCells& cells : byId) {
            const bool replaced =
                std::find(replacedIds_.begin(), replacedIds_.end(), cells.partner.id) != replacedIds_.end();
            if (replaced || cells.here.empty() || cells.there.empty())
                report_.CellsUnpaired(cells.partner, cells.here.size(), cells.there.size());
            else
                CompareProperties(&cells.partner, cells.here, cells.there, "");
        }
    }

    IndexedTable here_;
    IndexedTable there_;
    bool sameFolder_;
    std::vector<bool> replaced_;
    std::vector<std::int32_t> replacedIds_;
    TableDiffReport& report_;
    std::vector<PairCells> hereCells_;
    std::vector<PairCells> thereCells_;
};

// A key's values as a diff line shows them: joined, or "(none)".
std::string ShownValues(const KeyValues* key)
{
    if (!key)
        return std::string(kMissing);
    std::string shown;
    for (const std::string_view value : key->values)
        shown.append(shown.empty() ? "" : kValueSeparator).append(value);
    return shown;
}

struct DiffLine {
    std::string_view name;
    std::string_view partner;  // empty for a line about the material itself
    std::string text;
};

// The differences as DiffTables' lines, in the order found.
class DiffLines : public TableDiffReport {
public:
    DiffLines(const MaterialDatabase& here, const MaterialDatabase& there) : here_(here), there_(there) {}

    void Unpaired(std::size_t here, std::size_t there) override
    {
        if (here != kNone)
            Add(NameOf(here_, here), {}, "only here");
        else
            Add(NameOf(there_, there), {}, "only there");
    }

    void Paired(std::size_t here, std::size_t there) override
    {
        name_ = NameOf(here_, here);
        const std::int32_t idHere = here_.materials[here].id;
        const std::int32_t idThere = there_.materials[there].id;
        if (idHere != idThere)
            Add(name_, {}, "id " + std::to_string(idHere) + " -> " + std::to_string(idThere));
    }

    void KeyDiffers(const CellPartner* partner, const KeyValues* here, const KeyValues* there) override
    {
        const std::string_view key = here ? here->key : there->key;
        Add(name_, partner ? partner->name : std::string_view(),
            std::string(key) + ": " + ShownValues(here) + " -> " + ShownValues(there));
    }

    void CellsUnpaired(const CellPartner& partner, std::size_t hereCount, std::size_t) override
    {
        Add(name_, partner.name, hereCount > 0 ? "only here" : "only there");
    }

    std::vector<DiffLine> lines;

private:
    static std::string_view NameOf(const MaterialDatabase& table, std::size_t place)
    {
        return table.materials[place].Name().value_or("");
    }

    void Add(std::string_view name, std::string_view partner, std::string what)
    {
        std::string text(name);
        if (!partner.empty())
            text.append(" / ").append(partner);
        lines.push_back({name, partner, text.append(": ").append(what)});
    }

    const MaterialDatabase& here_;
    const MaterialDatabase& there_;
    std::string_view name_;
};

}  // namespace

void CompareTables(const MaterialDatabase& here, const MaterialDatabase& there, const TableDiffOptions& options,
                   TableDiffReport& report)
{
    Differ(here, there, options, report).Run();
}

std::vector<std::string> DiffTables(const MaterialDatabase& here, const MaterialDatabase& there)
{
    DiffLines report(here, there);
    CompareTables(here, there, {}, report);
    std::vector<DiffLine>& lines = report.lines;
    std::stable_sort(lines.begin(), lines.end(), [](const DiffLine& a, const DiffLine& b) {
        const int byName = CompareNoCase(a.name, b.name);
        return byName != 0 ? byName < 0 : CompareNoCase(a.partner, b.partner) < 0;
    });
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (DiffLine& line : lines)
        texts.push_back(std::move(line.text));
    return texts;
}

}  // namespace kestrin
