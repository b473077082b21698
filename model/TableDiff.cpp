#include "model/TableDiff.h"

#include "model/CaseFold.h"
#include "model/MaterialIndex.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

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

    explicit IndexedTable(const MaterialDatabase& t) : table(t), index(t) {}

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
    // Cells of one material for one partner, the partner by its place in `there`.
    using CellsByPartner = std::unordered_map<std::size_t, std::vector<const MaterialCell*>>;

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

    void CompareCells(const Material& here, const Material& there)
    {
        const std::string_view name = NameOf(here);
        // The partners by their place in `there`, in the order here holds them, with their names here.
        std::vector<std::pair<std::size_t, std::string_view>> order;
        CellsByPartner hereCells;
        for (const MaterialCell& cell : here.cells) {
            const std::optional<std::size_t> partner = here_.Partner(cell);
            if (!partner)
                continue;
            const std::size_t namesake = here_.namesakes[*partner];
            if (namesake == kNone) {
                Add(name, NameOf(here_.table.materials[*partner]), "only here");
                continue;
            }
            std::vector<const MaterialCell*>& cells = hereCells[namesake];
            if (cells.empty())
                order.emplace_back(namesake, NameOf(here_.table.materials[*partner]));
            cells.push_back(&cell);
        }
        CellsByPartner thereCells;
        for (const MaterialCell& cell : there.cells) {
            if (const std::optional<std::size_t> partner = there_.Partner(cell))
                thereCells[*partner].push_back(&cell);
        }
        for (const auto& [partner, partnerName] : order)
            ComparePair(name, partnerName, hereCells[partner], partner, thereCells);
        for (const MaterialCell& cell : there.cells) {
            const std::optional<std::size_t> partner = there_.Partner(cell);
            if (partner && !hereCells.contains(*partner) && thereCells.erase(*partner) == 1)
                Add(name, NameOf(there_.table.materials[*partner]), "only there");
        }
    }

    // The cells for one partner on both sides; the partner's entry in
    // `thereCells` is taken out.
    void ComparePair(std::string_view name, std::string_view partnerName, const std::vector<const MaterialCell*>& here,
                     std::size_t partner, CellsByPartner& thereCells)
    {
        const auto found = thereCells.find(partner);
        if (found == thereCells.end()) {
            Add(name, partnerName, "only here");
            return;
        }
        const std::vector<const MaterialCell*>& there = found->second;
        if (here.size() != there.size())
            Add(name, partnerName, "cells: " + std::to_string(here.size()) + " -> " + std::to_string(there.size()));
        CompareProperties(name, partnerName, here.front()->properties, there.front()->properties, "createCell");
        thereCells.erase(found);
    }

    IndexedTable here_;
    IndexedTable there_;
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
