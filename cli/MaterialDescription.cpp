/*
 * Builds the whole report as one string from a loaded table, without changing the table. Cells
 * carry only their partner's id, so the materials are first indexed by id to turn those ids into
 * labels. The reverse direction has no index: the table is scanned once more for cells that point
 * back at the material.
 */
#include "cli/MaterialDescription.h"

#include "model/format/Quoted.h"
#include "model/table/MaterialFileFormat.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace kestrin {

std::string MaterialLabel(const Material& material)
{
    if (const std::optional<std::string_view> name = material.Name())
        return Quoted(*name);
    return "id " + std::to_string(material.id) + " (no name)";
}

std::string DescribeMaterial(const MaterialDatabase& database, const Material& material)
{
    std::unordered_map<std::int32_t, const Material*> firstWithId;
    // emplace keeps an entry that is already there, so when two materials share an id, the earlier
    // one in table order supplies the label.
    for (const Material& each : database.Materials())
        firstWithId.emplace(each.id, &each);

    std::string out;
    // The properties as the define file's save writes them, one per line.
    AppendDefineLines(out, material.properties, {}, "\n");
    for (const MaterialCell& cell : material.cells) {
        const auto partner = firstWithId.find(cell.partnerId);
        const std::string id = std::to_string(cell.partnerId);
        out += "\nCell with ";
        // The label of an unnamed partner already contains its id, so the id is added only after a
        // name.
        if (partner == firstWithId.end())
            out += "id " + id + " (no material has it):\n";
        else if (partner->second->Name())
            out += MaterialLabel(*partner->second) + " (id " + id + "):\n";
        else
            out += MaterialLabel(*partner->second) + ":\n";
        AppendCellLines(out, cell.properties, CellIds(material.id, cell.partnerId), "    ", "\n");
    }

    std::string holders;
    std::size_t holderCount = 0;
    for (const Material& other : database.Materials()) {
        // Compares addresses, not ids, so another material with the same id still counts as a
        // holder.
        if (&other == &material)
            continue;
        for (const MaterialCell& cell : other.cells) {
            if (cell.partnerId == material.id) {
                holders += (holderCount++ == 0 ? ": " : ", ") + MaterialLabel(other);
                // A material counts once, however many of its cells name this id.
                break;
            }
        }
    }
    // With holders "A" and "B" of "C" the line reads: 2 other materials hold a cell for "C": "A",
    // "B". With none it starts with 0 and ends after the label.
    out.append("\n").append(std::to_string(holderCount));
    out.append(holderCount == 1 ? " other material holds" : " other materials hold");
    out.append(" a cell for ").append(MaterialLabel(material)).append(holders).append("\n");
    return out;
}

}  // namespace kestrin
