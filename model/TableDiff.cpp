#include "model/TableDiff.h"

#include "model/CaseFold.h"
#include "model/MaterialIndex.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kestrin {

namespace {

constexpr std::string_view kMissing = "(none)";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct DiffLine {
    std::string_view name;
    std::string_view partner;  // empty for a line about the material itself
    std::string text;
};

std::string_view NameOf(const Material& material)
{
    return material.properties.GetValue("name").value_or("");
}

// Whether two lists hold the same keys in the same order with the same
// values, `skipped`'s aside: then no key's first value differs. Most lists
// of two related tables are so, and this is much cheaper than looking up
// each key.
bool SameInOrder(const PropertyList& here, const PropertyList& there, std::string_view skipped)
{
    if (here.size() != there.size())
        return false;
    for (std::size_t i = 0; i < here.size(); ++i) {
        const PropertyView a = here[i];
        const PropertyView b = there[i];
        if (a.key != b.key || (a.value != b.value && !EqualsNoCase(a.key, skipped)))
            return false;
    }
    return true;
}

// Whether the property at `place` is the first of its key, the one lookups see.
bool FirstOfKey(const PropertyList& properties, std::size_t place)
{
    for (std::size_t i = 0; i < place; ++i) {
        if (EqualsNoCase(properties[i].key, properties[place].key))
            return false;
    }
    return true;
}

// One table with its index, and for each of its materials the place of its
// namesake in the other table (kNone without one, or when it is not the
// first of its name and so never found).
struct IndexedTable {
    const MaterialDatabase& table;
    MaterialIndex index;
    std::vector<std::size_t> namesakes;

    explicit IndexedTable(const MaterialDatabase& compared) : table(compared), index(compared) {}

    bool FoundByName(std::size_t place) const
    {
        const Material& material = table.materials[place];
        return material.properties.GetValue("name") && index.FindByName(NameOf(material)) == place;
    }

    void MatchWith(const IndexedTable& other)
    {
        namesakes.assign(table.materials.size(), kNone);
        for (std::size_t i = 0; i < table.materials.size(); ++i) {
            if (FoundByName(i))
                namesakes[i] = other.index.FindByName(NameOf(table.materials[i])).value_or(kNone);
        }
    }

    // The named partner of a cell, as the table's first material with its id.
    std::optional<std::size_t> Partner(const MaterialCell& cell) const
    {
        const std::optional<std::size_t> partner = index.FindById(cell.partnerId);
        if (!partner || !table.materials[*partner].properties.GetValue("name"))
            return std::nullopt;
        return partner;
    }
};

class Differ {
public:
    Differ(const MaterialDatabase& here, const MaterialDatabase& there) : here_(here), there_(there)
    {
        here_.MatchWith(there_);
        there_.MatchWith(here_);
    }

    std::vector<DiffLine> Run()
    {
        for (std::size_t i = 0; i < here_.table.materials.size(); ++i) {
            if (!here_.FoundByName(i))
                continue;
            const Material& material = here_.table.materials[i];
            if (here_.namesakes[i] == kNone)
                Add(NameOf(material), {}, "only here");
            else
                CompareMaterials(material, there_.table.materials[here_.namesakes[i]]);
        }
        for (std::size_t i = 0; i < there_.table.materials.size(); ++i) {
            if (there_.FoundByName(i) && there_.namesakes[i] == kNone)
                Add(NameOf(there_.table.materials[i]), {}, "only there");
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

    void CompareProperties(std::string_view name, std::string_view partner, const PropertyList& here,
                           const PropertyList& there, std::string_view skipped)
    {
        if (SameInOrder(here, there, skipped))
            return;
        const auto compared = [&](const PropertyList& list, std::size_t place) {
            return !EqualsNoCase(list[place].key, skipped) && FirstOfKey(list, place);
        };
        const auto addChange = [&](std::string_view key, std::string_view before, std::string_view after) {
            Add(name, partner, std::string(key) + ": " + std::string(before) + " -> " + std::string(after));
        };
        for (std::size_t i = 0; i < here.size(); ++i) {
            const PropertyView property = here[i];
            if (!compared(here, i))
                continue;
            const std::optional<std::string_view> other = there.GetValue(property.key);
            if (other != property.value)
                addChange(property.key, property.value, other.value_or(kMissing));
        }
        for (std::size_t i = 0; i < there.size(); ++i) {
            const PropertyView property = there[i];
            if (compared(there, i) && !here.GetValue(property.key))
                addChange(property.key, kMissing, property.value);
        }
    }

    void CompareMaterials(const Material& here, const Material& there)
    {
        const std::string_view name = NameOf(here);
        if (here.id != there.id)
            Add(name, {}, "id " + std::to_string(here.id) + " -> " + std::to_string(there.id));
        CompareProperties(name, {}, here.properties, there.properties, here.id != there.id ? "active" : "");
        CompareCells(here, there);
    }

    // The cells of one material for one partner on one side: how many, and the first.
    struct PairCells {
        std::size_t count = 0;
        const MaterialCell* first = nullptr;

        void Add(const MaterialCell& cell) { first = count++ == 0 ? &cell : first; }
    };

    // Cells match by partner: here's partner by the place of its namesake
    // in `there`, there's by its own place. The pairs are counted in two
    // lists by that place, cleared again for the next material.
    void CompareCells(const Material& here, const Material& there)
    {
        const std::string_view name = NameOf(here);
        hereCells_.resize(there_.table.materials.size());
        thereCells_.resize(there_.table.materials.size());
        std::vector<std::pair<std::size_t, std::string_view>> order;  // here's partners, with their names here
        for (const MaterialCell& cell : here.cells) {
            const std::optional<std::size_t> partner = here_.Partner(cell);
            if (!partner)
                continue;
            const std::size_t namesake = here_.namesakes[*partner];
            if (namesake == kNone) {
                Add(name, NameOf(here_.table.materials[*partner]), "only here");
                continue;
            }
            if (hereCells_[namesake].count == 0)
                order.emplace_back(namesake, NameOf(here_.table.materials[*partner]));
            hereCells_[namesake].Add(cell);
        }
        for (const MaterialCell& cell : there.cells) {
            if (const std::optional<std::size_t> partner = there_.Partner(cell))
                thereCells_[*partner].Add(cell);
        }
        for (const auto& [partner, partnerName] : order)
            ComparePair(name, partnerName, hereCells_[partner], thereCells_[partner]);
        for (const MaterialCell& cell : there.cells) {
            const std::optional<std::size_t> partner = there_.Partner(cell);
            if (partner && hereCells_[*partner].count == 0 && thereCells_[*partner].count > 0)
                Add(name, NameOf(there_.table.materials[*partner]), "only there");
            if (partner)
                thereCells_[*partner] = {};
        }
        for (const auto& [partner, partnerName] : order)
            hereCells_[partner] = {};
    }

    void ComparePair(std::string_view name, std::string_view partnerName, const PairCells& here, const PairCells& there)
    {
        if (there.count == 0) {
            Add(name, partnerName, "only here");
            return;
        }
        if (here.count != there.count)
            Add(name, partnerName, "cells: " + std::to_string(here.count) + " -> " + std::to_string(there.count));
        CompareProperties(name, partnerName, here.first->properties, there.first->properties, "createCell");
    }

    IndexedTable here_;
    IndexedTable there_;
    std::vector<PairCells> hereCells_;
    std::vector<PairCells> thereCells_;
    std::vector<DiffLine> lines_;
};

}  // namespace

std::vector<std::string> DiffTables(const MaterialDatabase& here, const MaterialDatabase& there)
{
    std::vector<DiffLine> lines = Differ(here, there).Run();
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
