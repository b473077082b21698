#include "model/table/TableDiff.h"

#include "model/table/CaseFold.h"
#include "model/table/MaterialFileFormat.h"
#include "model/table/MaterialIndex.h"

#include <algorithm>
#include <future>
#include <iterator>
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

struct DiffLine {
    std::string_view name;
    std::string_view partner;  // empty for a line about the material itself
    std::string text;
};

bool IsSkipped(std::string_view key, std::string_view skipped)
{
    return !skipped.empty() && EqualsNoCase(key, skipped);
}

// Whether two lists hold the same keys in the same order with the same
// values, `skipped`'s aside: then no key's values differ. Most lists of two
// related tables are so, and this is much cheaper than gathering each key's
// values; most of those are the same loaded bytes, found so without reading
// a line. Gain, with SameCellsInOrder: diff on the large set 0.30 against
// 0.44 s, the folders loaded one after the other (README, Performance:
// "lists compared by their bytes").
bool SameInOrder(const PropertyList& here, const PropertyList& there, std::string_view skipped)
{
    if (here.SameLoadedRun(there))
        return true;
    if (here.size() != there.size())
        return false;
    auto b = there.begin();
    for (const PropertyView a : here) {
        const PropertyView other = *b++;
        if (a.key != other.key || (a.value != other.value && !IsSkipped(a.key, skipped)))
            return false;
    }
    return true;
}

// One key with all its values in the order given.
struct KeyValues {
    std::string_view key;    // as first given
    std::size_t firstPlace;  // where first given
    std::vector<std::string_view> values;
};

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

// One table with its index, and for each of its materials the place of its
// counterpart in the other table, or kNone. Materials of one name (A-Z case
// aside) form a chain in table order. Each material's name is looked up
// once here: a comparison asks for a cell's partner once or twice per cell,
// and a name is a search through the material's properties. Gain, with the
// flat id index: diff on the large set 0.25 against 0.28 s (load 2.7;
// README, Performance: "names and ids looked up once").
struct IndexedTable {
    const MaterialDatabase& table;
    MaterialIndex index;
    std::vector<std::optional<std::string_view>> names;
    std::vector<std::size_t> firstsOfNames;  // the first material of each name, in table order
    std::vector<std::size_t> nextOfName;     // the next material of the same name, or kNone
    std::vector<std::size_t> counterparts;

    explicit IndexedTable(const MaterialDatabase& compared)
        : table(compared), index(compared), nextOfName(compared.Materials().size(), kNone), counterparts(compared.Materials().size(), kNone)
    {
        names.reserve(table.Materials().size());
        for (const Material& material : table.Materials())
            names.push_back(material.Name());
        std::vector<std::size_t> lastOfName(table.Materials().size(), kNone);
        for (std::size_t i = 0; i < table.Materials().size(); ++i) {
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

    bool Named(std::size_t place) const { return names[place].has_value(); }
    std::string_view NameAt(std::size_t place) const { return names[place].value_or(""); }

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

// Whether two materials hold the same id, properties and cells, in order.
bool SameMaterial(const Material& here, const Material& there)
{
    if (here.id != there.id || here.cells.size() != there.cells.size() ||
        !SameInOrder(here.properties, there.properties, ""))
        return false;
    for (std::size_t i = 0; i < here.cells.size(); ++i) {
        if (here.cells[i].partnerId != there.cells[i].partnerId ||
            !SameInOrder(here.cells[i].properties, there.cells[i].properties, ""))
            return false;
    }
    return true;
}

// Pairs each material of one name in `here` (from `a`), in table order, with
// the first of `there` (from `b`) left that `match`es it.
template <typename Match>
void PairWhere(IndexedTable& here, IndexedTable& there, std::size_t a, std::size_t b, Match match)
{
    for (std::size_t x = a; x != kNone; x = here.nextOfName[x]) {
        for (std::size_t y = b; y != kNone && here.counterparts[x] == kNone; y = there.nextOfName[y]) {
            if (there.counterparts[y] == kNone && match(here.table.Materials()[x], there.table.Materials()[y]))
                Pair(here, there, x, y);
        }
    }
}

// Pairs the materials of one name in `here` (from `a`) and `there` (from
// `b`) in table order. Within one folder those of one id pair first, and
// among twins (one name, one id) one left as it was goes with its like.
void PairName(IndexedTable& here, IndexedTable& there, std::size_t a, std::size_t b, bool oneFolder)
{
    // One of a name on each side pair whatever they hold: no material need be compared.
    const bool onlyOnes = here.nextOfName[a] == kNone && there.nextOfName[b] == kNone;
    if (oneFolder && !onlyOnes) {
        PairWhere(here, there, a, b, SameMaterial);
        PairWhere(here, there, a, b, [](const Material& x, const Material& y) { return x.id == y.id; });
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
            leftThere[there.table.Materials()[b].id].push_back(b);  // last first: taken from the back
    }
    for (std::size_t a = 0; a < here.counterparts.size(); ++a) {
        const auto found = leftThere.find(here.table.Materials()[a].id);
        if (here.counterparts[a] != kNone || found == leftThere.end() || found->second.empty())
            continue;
        Pair(here, there, a, found->second.back());
        found->second.pop_back();
    }
}

// Fills the counterparts of both tables as `pairing` says.
void PairTables(IndexedTable& here, IndexedTable& there, Pairing pairing)
{
    const bool oneFolder = pairing == Pairing::ByNameInOneFolder;
    for (const std::size_t first : here.firstsOfNames) {
        if (const std::optional<std::size_t> b = there.index.FindByName(here.NameAt(first)))
            PairName(here, there, first, *b, oneFolder);
    }
    if (oneFolder)
        PairLeftoversById(here, there);
}

// Compares the paired materials of two tables, here's from one place up to
// another; each Differ keeps its own room, so that two can run at once.
class Differ {
public:
    Differ(const IndexedTable& here, const IndexedTable& there) : here_(here), there_(there) {}

    // The lines of here's materials [first, last), and with `onlyThere` those
    // of there's materials without a counterpart.
    std::vector<DiffLine> Run(std::size_t first, std::size_t last, bool onlyThere)
    {
        for (std::size_t i = first; i < last; ++i) {
            if (!here_.Named(i))
                continue;
            const Material& material = here_.table.Materials()[i];
            if (here_.counterparts[i] == kNone)
                Add(material.Name().value_or(""), {}, "only here");
            else
                CompareMaterials(material, there_.table.Materials()[here_.counterparts[i]]);
        }
        for (std::size_t i = 0; onlyThere && i < there_.table.Materials().size(); ++i) {
            if (there_.Named(i) && there_.counterparts[i] == kNone)
                Add(there_.table.Materials()[i].Name().value_or(""), {}, "only there");
        }
        return std::move(lines_);
    }

private:
    void Add(std::string_view name, std::string_view partner, std::string what)
    {
        std::string text(name);
        if (!partner.empty())
            text.append(" / ").append(partner);
        lines_.push_back({name, partner, text.append(": ").append(what)});
    }

    // Each key's values in order; lines in the order of here's keys, then
    // of the keys only there.
    void CompareProperties(std::string_view name, std::string_view partner, Lists here, Lists there,
                           std::string_view skipped)
    {
        if (here.size() == 1 && there.size() == 1 && SameInOrder(*here[0], *there[0], skipped))
            return;
        const std::vector<KeyValues> before = ValuesByKey(here, skipped);
        const std::vector<KeyValues> after = ValuesByKey(there, skipped);
        std::vector<std::pair<std::pair<bool, std::size_t>, std::string>> changes;  // (only there, place), text
        auto b = before.begin();
        auto a = after.begin();
        while (b != before.end() || a != after.end()) {
            const int order = b == before.end() ? 1 : (a == after.end() ? -1 : CompareNoCase(b->key, a->key));
            const KeyValues* was = order <= 0 ? &*b++ : nullptr;
            const KeyValues* is = order >= 0 ? &*a++ : nullptr;
            if (was && is && was->values == is->values)
                continue;
            const std::string_view key = was ? was->key : is->key;
            changes.emplace_back(std::pair(!was, was ? was->firstPlace : is->firstPlace),
                                 std::string(key) + ": " + ShownValues(was) + " -> " + ShownValues(is));
        }
        std::sort(changes.begin(), changes.end());
        for (auto& change : changes)
            Add(name, partner, std::move(change.second));
    }

    void CompareMaterials(const Material& here, const Material& there)
    {
        const std::string_view name = here.Name().value_or("");
        if (here.id != there.id)
            Add(name, {}, "id " + std::to_string(here.id) + " -> " + std::to_string(there.id));
        const PropertyList* const hereList = &here.properties;
        const PropertyList* const thereList = &there.properties;
        CompareProperties(name, {}, {&hereList, 1}, {&thereList, 1}, here.id != there.id ? kOpenMaterialKey : "");
        CompareCells(here, there);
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
        if (SameCellsInOrder(here, there))
            return;
        const std::string_view name = here.Name().value_or("");
        hereCells_.resize(there_.table.Materials().size());
        thereCells_.resize(there_.table.Materials().size());
        std::vector<std::pair<std::size_t, std::string_view>> order;  // here's partners, with their names here
        for (const MaterialCell& cell : here.cells) {
            const std::optional<std::size_t> partner = here_.Partner(cell);
            if (!partner)
                continue;
            const std::size_t counterpart = here_.counterparts[*partner];
            if (counterpart == kNone) {
                Add(name, here_.NameAt(*partner), "only here");
                continue;
            }
            if (hereCells_[counterpart].empty())
                order.emplace_back(counterpart, here_.NameAt(*partner));
            hereCells_[counterpart].push_back(&cell.properties);
        }
        for (const MaterialCell& cell : there.cells) {
            if (const std::optional<std::size_t> partner = there_.Partner(cell))
                thereCells_[*partner].push_back(&cell.properties);
        }
        for (const auto& [partner, partnerName] : order)
            ComparePair(name, partnerName, hereCells_[partner], thereCells_[partner]);
        for (const MaterialCell& cell : there.cells) {
            const std::optional<std::size_t> partner = there_.Partner(cell);
            if (partner && hereCells_[*partner].empty() && !thereCells_[*partner].empty())
                Add(name, NameHere(*partner), "only there");
            if (partner)
                thereCells_[*partner].clear();
        }
        for (const auto& [partner, partnerName] : order)
            hereCells_[partner].clear();
    }

    // Whether each cell pairs with the one in its place on the other side and
    // holds the same properties in the same order: then no pair of cells
    // differs, told without gathering the cells by partner (README,
    // Performance: "lists compared by their bytes").
    bool SameCellsInOrder(const Material& here, const Material& there) const
    {
        if (here.cells.size() != there.cells.size())
            return false;
        for (std::size_t i = 0; i < here.cells.size(); ++i) {
            const std::optional<std::size_t> partner = here_.Partner(here.cells[i]);
            const std::optional<std::size_t> partnerThere = there_.Partner(there.cells[i]);
            if (!partner) {
                if (partnerThere)
                    return false;
                continue;
            }
            if (!partnerThere || here_.counterparts[*partner] != *partnerThere ||
                !SameInOrder(here.cells[i].properties, there.cells[i].properties, kOpenCellKey))
                return false;
        }
        return true;
    }

    // The name of there's material at `place` as this folder names it.
    std::string_view NameHere(std::size_t place) const
    {
        const std::size_t counterpart = there_.counterparts[place];
        return counterpart == kNone ? there_.NameAt(place) : here_.NameAt(counterpart);
    }

    void ComparePair(std::string_view name, std::string_view partnerName, const PairCells& here, const PairCells& there)
    {
        if (there.empty())
            Add(name, partnerName, "only here");
        else
            CompareProperties(name, partnerName, here, there, kOpenCellKey);
    }

    const IndexedTable& here_;
    const IndexedTable& there_;
    std::vector<PairCells> hereCells_;
    std::vector<PairCells> thereCells_;
    std::vector<DiffLine> lines_;
};

}  // namespace

std::vector<std::string> DiffTables(const MaterialDatabase& here, const MaterialDatabase& there)
{
    IndexedTable indexedHere(here);
    IndexedTable indexedThere(there);
    PairTables(indexedHere, indexedThere, Pairing::ByName);
    // The second half of here's materials is compared on a second thread
    // while this one compares the first: the comparison reads every cell of
    // both tables after the loads, with a core to spare. Gain: diff on the
    // large set 0.22 against 0.24 s (medians at load 3.6; 0.15 against 0.18 s
    // at best; README, Performance: "the comparison on a second thread").
    // Without a thread to be had it runs when asked for.
    const std::size_t half = here.Materials().size() / 2;
    std::future<std::vector<DiffLine>> secondHalf =
        std::async(std::launch::async | std::launch::deferred, [&] {
            return Differ(indexedHere, indexedThere).Run(half, here.Materials().size(), true);
        });
    std::vector<DiffLine> lines = Differ(indexedHere, indexedThere).Run(0, half, false);
    std::vector<DiffLine> secondLines = secondHalf.get();
    lines.insert(lines.end(), std::make_move_iterator(secondLines.begin()), std::make_move_iterator(secondLines.end()));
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

MaterialPairs PairMaterials(const MaterialDatabase& here, const MaterialDatabase& there, Pairing pairing)
{
    IndexedTable indexedHere(here);
    IndexedTable indexedThere(there);
    PairTables(indexedHere, indexedThere, pairing);
    return {std::move(indexedHere.counterparts), std::move(indexedThere.counterparts)};
}

}  // namespace kestrin
