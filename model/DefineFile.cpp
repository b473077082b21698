// MaterialManagerDefine.con: one block of "Material.<key> <value>" lines per
// material, each block opened by its "active" line, which carries the id.
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/ParseId.h"
#include "model/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <vector>

namespace kestrin {

namespace {

constexpr std::string_view kDefinePrefix = "Material.";
constexpr std::size_t kNameLimit = 500;

void WriteMaterial(const Material& material, SafeFileWriter& file)
{
    // The name is written between double quotes; every other value as stored.
    const Property* name = material.properties.FindProperty("name");
    std::string lines;
    for (const Property& property : material.properties) {
        lines.append(kDefinePrefix).append(property.key).append(" ");
        if (&property == name)
            lines.append("\"").append(property.value).append("\"");
        else
            lines.append(property.value);
        lines.append("\r\n");
    }
    lines.append("\r\n");
    file.Write(lines);
}

}  // namespace

void StripQuotes(std::string_view source, std::string& destination, std::size_t limit)
{
    destination.clear();
    for (const char c : source) {
        if (destination.size() > limit)
            break;
        if (c != '"')
            destination += c;
    }
}

int MaterialDatabase::LoadDefinitions(const std::string& path)
{
    materials.clear();
    FileBuffer buffer;
    if (ReadCheckedScriptFile(path, buffer) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }

    ScriptLineCursor cursor(buffer);
    Material* current = nullptr;
    int count = 0;
    std::vector<std::string_view> tokens;
    std::string joined;
    std::string name;
    while (cursor.Next(tokens)) {
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kDefinePrefix))
            continue;
        const std::string_view key = tokens[0].substr(kDefinePrefix.size());
        if (EqualsNoCase(key, "active")) {
            current = &materials.emplace_back();
            current->id = ParseId(tokens[1]);
            ++count;
        }
        if (!current)
            continue;
        const std::string_view value = JoinedTokens(tokens, 1, joined);
        if (EqualsNoCase(key, "name")) {
            StripQuotes(value, name, kNameLimit);
            current->properties.SetValue(key, name);
        } else {
            current->properties.SetValue(key, value);
        }
    }
    PrintDiagnostic(" # Materials: %d\n", count);
    return 0;
}

int MaterialDatabase::SaveDefinitions(const std::string& path) const
{
    SafeFileWriter file(path);
    if (!file.Open()) {
        PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
        return -1;
    }
    for (const Material& material : materials)
        WriteMaterial(material, file);
    if (!file.Commit()) {
        PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
        return -1;
    }
    return 0;
}

}  // namespace kestrin
