#include "cli/MaterialDescription.h"

#include "model/Quoted.h"
#include "model/CaseFold.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace kestrin {

namespace {

void AppendLine(std::string& out, std::string_view indent, std::string_view prefix, std::string_view key,
                std::string_view value)
{
    out.append(indent).append(prefix).append(key).append(" ").append(value).append("\n");
}

// As the define file's save writes them: the first name between double quotes.
void AppendMaterialProperties(std::string& out, const Material& material)
{
    bool nameQuoted = false;
    for (const auto& property : material.properties) {
        const std::string_view key = property.key;
        const std::string_view value = property.value;
        if (!nameQuoted && EqualsNoCase(key, "name")) {
            nameQuoted = true;
            AppendLine(out, "", "Material.", key, Quoted(value));
        } else {
            AppendLine(out, "", "Material.", key, value);
        }
    }
}

// As the settings file's save writes them: the first createCell holds the
// owner's id and the partner's, and a cell without one gets it at the end.
void AppendCellProperties(std::string& out, std::int32_t ownerId, const MaterialCell& cell)
{
    constexpr std::string_view kIndent = "    ";
    constexpr std::string_view kPrefix = "MaterialManager.";
    const std::string ids = std::to_string(ownerId) + " " + std::to_string(cell.partnerId);
    bool idsWritten = false;
    for (const auto& property : cell.properties) {
        const std::string_view key = property.key;
        const std::string_view value = property.value;
        const bool rewritten = !idsWritten && EqualsNoCase(key, "createCell");
        idsWritten = idsWritten || rewritten;
        AppendLine(out, kIndent, kPrefix, key, rewritten ? std::string_view(ids) : value);
    }
    if (!idsWritten)
        AppendLine(out, kIndent, kPrefix, "createCell", ids);
}

}  // namespace

std::string MaterialLabel(const Material& material)
{
    if (const std::optional<std::string_view> name = material.properties.GetValue("name"))
        return Quoted(*name);
    return "id " + std::to_string(material.id) + " (no name)";
}

std::string DescribeMaterial(const MaterialDatabase& database, const Material& material)
{
    std::unordered_map<std::int32_t, const Material*> firstWithId;
    for (const Material& each : database.materials)
        firstWithId.emplace(each.id, &each);

    std::string out;
    AppendMaterialProperties(out, material);
    for (const MaterialCell& cell : material.cells) {
        const auto partner = firstWithId.find(cell.partnerId);
        const std::string id = std::to_string(cell.partnerId);
        out += "\nCell with ";
        if (partner == firstWithId.end())
            out += "id " + id + " (no material has it):\n";
        else if (partner->second->properties.GetValue("name"))
            out += MaterialLabel(*partner->second) + " (id " + id + "):\n";
        else
            out += MaterialLabel(*partner->second) + ":\n";
        AppendCellProperties(out, material.id, cell);
    }

    std::string holders;
    std::size_t holderCount = 0;
    for (const Material& other : database.materials) {
        if (&other == &material)
            continue;
        for (const MaterialCell& cell : other.cells) {
            if (cell.partnerId == material.id) {
                holders += (holderCount++ == 0 ? ": " : ", ") + MaterialLabel(other);
                break;
            }
        }
    }
    out.append("\n").append(std::to_string(holderCount));
    out.append(holderCount == 1 ? " other material holds" : " other materials hold");
    out.append(" a cell for ").append(MaterialLabel(material)).append(holders).append("\n");
    return out;
}

}  // namespace kestrin
