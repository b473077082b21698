#include "cli/ChangeSummary.h"

#include "cli/MaterialDescription.h"
#include "model/table/CaseFold.h"
#include "model/table/TableDiff.h"

#include <algorithm>
#include <future>
#include <string_view>
#include <vector>

namespace kestrin {

namespace {

std::string Count(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The keys a summary names for one list: new or different, and gone.
struct KeyChanges {
    std::vector<std::string_view> set;
    std::vector<std::string_view> removed;
};

const PropertyView* FindKey(const std::vector<PropertyView>& properties, std::string_view key)
{
    const auto found = std::find_if(properties.begin(), properties.end(),
                                    [key](const PropertyView property) { return EqualsNoCase(property.key, key); });
    return found == properties.end() ? nullptr : &*found;
}

void ReadInto(std::vector<PropertyView>& views, const PropertyList& properties)
{
    views.clear();
    for (const PropertyView property : properties)
        views.push_back(property);
}

bool RepeatsAKey(const std::vector<PropertyView>& properties)
{
    for (std::size_t later = 1; later < properties.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (EqualsNoCase(properties[earlier].key, properties[later].key))
                return true;
        }
    }
    return false;
}

// Compares property lists as a save rewrites them: each property after with
// the first of its key before (found A-Z case aside), so that a key given
// twice is told once per differing occurrence, and one whose letter case
// alone changed is set. Each list is read once, into views kept from list to
// list; two lists of the same loaded bytes are read as one, and passed over
// when no key stands twice. Gain: set --dry-run on the large set 0.33
// against 1.4 s (README, Performance: "lists compared by their bytes").
class PropertyComparison {
public:
    // The views name keys of `before` and `after`, which must outlive them.
    KeyChanges Compare(const PropertyList& before, const PropertyList& after)
    {
        KeyChanges changes;
        ReadInto(after_, after);
        const bool same = before.SameLoadedRun(after);
        // Only a key given twice with two values differs from itself.
        if (same && !RepeatsAKey(after_))
            return changes;
        if (!same)
            ReadInto(before_, before);
        const std::vector<PropertyView>& old = same ? after_ : before_;
        for (const PropertyView property : after_) {
            const PropertyView* first = FindKey(old, property.key);
            if (!first || !(*first == property))
                changes.set.push_back(property.key);
        }
        if (same)
            return changes;
        for (const PropertyView property : before_) {
            if (!FindKey(after_, property.key))
                changes.removed.push_back(property.key);
        }
        return changes;
    }

private:
    std::vector<PropertyView> before_;
    std::vector<PropertyView> after_;
};

// "set N properties of WHAT: a, b" for what is new or different, "remove
// ..." for keys that are gone.
void AppendPropertyChanges(std::string& out, const KeyChanges& changes, const std::string& what)
{
    const auto appendKeys = [&](std::string_view verb, const std::vector<std::string_view>& keys) {
        if (keys.empty())
            return;
        out += "  " + std::string(verb) + " " + Count(keys.size(), "property", "properties") + " of " + what;
        for (std::size_t i = 0; i < keys.size(); ++i)
            out.append(i == 0 ? ": " : ", ").append(keys[i]);
        out += "\n";
    };
    appendKeys("set", changes.set);
    appendKeys("remove", changes.removed);
}

// "the cell of X for Y", the partner by the first material with its id.
std::string CellLabel(const MaterialDatabase& table, const std::string& owner, std::int32_t partnerId)
{
    const auto partner = std::find_if(table.Materials().begin(), table.Materials().end(),
                                      [partnerId](const Material& material) { return material.id == partnerId; });
    return "the cell of " + owner + " for " +
           (partner == table.Materials().end() ? "id " + std::to_string(partnerId) : MaterialLabel(*partner));
}

// A material's cells as an edit leaves them: some removed (a delete's cells
// for its id, a copy's old cells for its destination), the others in their
// order, new ones at the end. The cells kept are told by what changed in
// them, the others as counts.
void AppendCellChanges(std::string& out, const Material& before, const Material& after, const MaterialDatabase& table,
                       const std::string& label, PropertyComparison& comparison)
{
    std::size_t kept = 0;  // in `after`
    std::size_t removed = 0;
    for (const MaterialCell& cell : before.cells) {
        if (kept == after.cells.size() || after.cells[kept].partnerId != cell.partnerId) {
            ++removed;
            continue;
        }
        const KeyChanges changes = comparison.Compare(cell.properties, after.cells[kept].properties);
        if (!changes.set.empty() || !changes.removed.empty())
            AppendPropertyChanges(out, changes, CellLabel(table, label, cell.partnerId));
        ++kept;
    }
    if (removed > 0)
        out += "  remove " + Count(removed, "cell", "cells") + " from " + label + "\n";
    if (after.cells.size() > kept)
        out += "  add " + Count(after.cells.size() - kept, "cell", "cells") + " to " + label + "\n";
}

// One material of the table after and its counterpart before (none for a
// created one), compared as a save rewrites it: keys by their first
// occurrence before, cells by place.
void AppendPairChanges(std::string& out, const Material* before, const Material& material,
                       const MaterialDatabase& after, const ChangeNotes& notes, PropertyComparison& comparison)
{
    const std::string label = MaterialLabel(material);
    if (!before)
        out += "  create " + label + " with id " + std::to_string(material.id) + "\n";
    AppendPropertyChanges(out, comparison.Compare(before ? before->properties : PropertyList(), material.properties),
                          label);

    const std::size_t cellsBefore = before ? before->cells.size() : 0;
    const std::size_t cellsAfter = material.cells.size();
    const auto& destinations = notes.destinations;
    if (std::find(destinations.begin(), destinations.end(), &material) == destinations.end()) {
        if (before)
            AppendCellChanges(out, *before, material, after, label, comparison);
        else if (cellsAfter > 0)
            out += "  add " + Count(cellsAfter, "cell", "cells") + " to " + label + "\n";
    } else if (cellsBefore == 0 && cellsAfter > 0) {
        out += "  give " + label + " " + Count(cellsAfter, "cell", "cells") + "\n";
    } else if (cellsBefore > 0) {
        out += "  replace the " + Count(cellsBefore, "cell", "cells") + " of " + label + " with " +
               std::to_string(cellsAfter) + "\n";
    }
}

// What a save would do to `before`'s materials from `first` up to `last`:
// each compared with its counterpart after, or removed.
std::string BeforeMaterialChanges(const MaterialDatabase& before, const MaterialDatabase& after,
                                  const MaterialPairs& pairs, const ChangeNotes& notes, std::size_t first,
                                  std::size_t last)
{
    std::string out;
    PropertyComparison comparison;
    for (std::size_t i = first; i < last; ++i) {
        const Material& old = before.Materials()[i];
        if (pairs.hereToThere[i] != kNoCounterpart) {
            AppendPairChanges(out, &old, after.Materials()[pairs.hereToThere[i]], after, notes, comparison);
            continue;
        }
        out += "  remove " + MaterialLabel(old) + " with id " + std::to_string(old.id) + " and its " +
               Count(old.cells.size(), "cell", "cells") + "\n";
    }
    return out;
}

}  // namespace

std::string SummarizeChanges(const MaterialDatabase& before, const MaterialDatabase& after, const ChangeNotes& notes,
                             std::size_t droppedLines)
{
    std::string out = "Dry run: nothing was written. A save would\n";
    const std::size_t lengthBefore = out.size();
    const MaterialPairs pairs = PairMaterials(before, after, Pairing::ByNameInOneFolder);
    // The second half of the materials is compared on a second thread while
    // this one compares the first: the summary reads every cell of both
    // tables after the loads, with a core to spare. Gain: undo --dry-run on
    // the large set 0.19 against 0.22 s and 0.27 against 0.29 s (medians of
    // two runs at load 3.7; README, Performance: "the comparison on a second
    // thread"). Without a thread to be had it runs when asked for.
    const std::size_t half = before.Materials().size() / 2;
    std::future<std::string> secondHalf = std::async(std::launch::async | std::launch::deferred, [&] {
        return BeforeMaterialChanges(before, after, pairs, notes, half, before.Materials().size());
    });
    out += BeforeMaterialChanges(before, after, pairs, notes, 0, half);
    out += secondHalf.get();
    PropertyComparison comparison;
    for (std::size_t i = 0; i < after.Materials().size(); ++i) {
        if (pairs.thereToHere[i] == kNoCounterpart)
            AppendPairChanges(out, nullptr, after.Materials()[i], after, notes, comparison);
    }
    if (droppedLines > 0)
        out += "  drop " + Count(droppedLines, "line", "lines") + " of the files (kestrin-cli check lists them)\n";
    if (out.size() == lengthBefore)
        out += "  change nothing\n";
    return out;
}

}  // namespace kestrin
