/*
 * Describes a dry run by comparing two states of one table. TakeSnapshot has to run before the
 * copies, as it records properties and cell counts by position; SummarizeCopies then walks the
 * changed table and pairs each material with the snapshot entry at the same index. This holds only
 * while existing materials keep their places and new ones are added at the end. Each difference
 * adds a line to one string, and the length of that string tells whether there was any.
 */
#include "cli/CopySummary.h"

#include "cli/MaterialDescription.h"
#include "model/CaseFold.h"

#include <algorithm>
#include <string_view>

namespace kestrin {

namespace {

// The singular is for exactly 1: "1 cell", but "0 cells" and "2 cells".
std::string Count(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Copies keys and values into strings of their own, so that a snapshot keeps the old values when
// the table is edited later.
std::vector<Property> PropertiesOf(const Material& material)
{
    std::vector<Property> properties;
    for (const auto& property : material.properties)
        properties.push_back({std::string(std::string_view(property.key)), std::string(std::string_view(property.value))});
    return properties;
}

// Returns the first match, or null; the pointer goes into `properties` and is valid only as long
// as that vector is unchanged.
const Property* FindKey(const std::vector<Property>& properties, std::string_view key)
{
    const auto found = std::find_if(properties.begin(), properties.end(),
                                    [key](const Property& property) { return EqualsNoCase(property.key, key); });
    return found == properties.end() ? nullptr : &*found;
}

// "set N properties of X: a, b" for what is new or different, "remove ..."
// for keys that are gone.
void AppendPropertyChanges(std::string& out, const std::vector<Property>& before, const Material& material)
{
    // The key lists below hold views into `after` and `before`, so both have to outlive the calls
    // of appendKeys. With a=1, b=2 before and b=3, c=4 after, "set" lists b and c, and "remove"
    // lists a.
    const std::vector<Property> after = PropertiesOf(material);
    std::vector<std::string_view> set;
    std::vector<std::string_view> removed;
    for (const Property& property : after) {
        const Property* old = FindKey(before, property.key);
        if (!old || !(*old == property))
            set.push_back(property.key);
    }
    for (const Property& property : before) {
        if (!FindKey(after, property.key))
            removed.push_back(property.key);
    }
    const auto appendKeys = [&](std::string_view verb, const std::vector<std::string_view>& keys) {
        if (keys.empty())
            return;
        out += "  " + std::string(verb) + " " + Count(keys.size(), "property", "properties") + " of " + MaterialLabel(material);
        for (std::size_t i = 0; i < keys.size(); ++i)
            out.append(i == 0 ? ": " : ", ").append(keys[i]);
        out += "\n";
    };
    appendKeys("set", set);
    appendKeys("remove", removed);
}

}  // namespace

TableSnapshot TakeSnapshot(const MaterialDatabase& database)
{
    TableSnapshot snapshot;
    for (const Material& material : database.materials) {
        snapshot.properties.push_back(PropertiesOf(material));
        snapshot.cellCounts.push_back(material.cells.size());
    }
    return snapshot;
}

std::string SummarizeCopies(const TableSnapshot& before, const MaterialDatabase& after,
                            const std::vector<const Material*>& destinations, std::size_t droppedLines)
{
    std::string out = "Dry run: nothing was written. A save would\n";
    const std::size_t lengthBefore = out.size();
    for (std::size_t i = 0; i < after.materials.size(); ++i) {
        const Material& material = after.materials[i];
        // With 10 materials in the snapshot, indexes 0 to 9 existed before and index 10 is the
        // first new one.
        const bool created = i >= before.properties.size();
        const std::string label = MaterialLabel(material);
        if (created)
            out += "  create " + label + " with id " + std::to_string(material.id) + "\n";
        // A created material is compared with an empty list, so that all its properties show as
        // set.
        AppendPropertyChanges(out, created ? std::vector<Property>() : before.properties[i], material);

        const std::size_t cellsBefore = created ? 0 : before.cellCounts[i];
        const std::size_t cellsAfter = material.cells.size();
        // Compares addresses, not names: the pointers must be to elements of `after.materials`
        // itself, taken after the last change that could move them.
        const bool destination = std::find(destinations.begin(), destinations.end(), &material) != destinations.end();
        if (destination && cellsBefore == 0 && cellsAfter > 0)
            out += "  give " + label + " " + Count(cellsAfter, "cell", "cells") + "\n";
        else if (destination && cellsBefore > 0)
            out += "  replace the " + Count(cellsBefore, "cell", "cells") + " of " + label + " with " + std::to_string(cellsAfter) + "\n";
        else if (cellsAfter > cellsBefore)
            out += "  add " + Count(cellsAfter - cellsBefore, "cell", "cells") + " to " + label + "\n";
    }
    if (droppedLines > 0)
        out += "  drop " + Count(droppedLines, "line", "lines") + " of the files (kestrin-cli check lists them)\n";
    // An unchanged length means that no step above added a line.
    if (out.size() == lengthBefore)
        out += "  change nothing\n";
    return out;
}

}  // namespace kestrin
