// MaterialManagerDefine.con: one block of "Material.<key> <value>" lines per
// material, each block opened by its "active" line, which carries the id.
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/ParseId.h"
#include "model/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kestrin {

namespace {

constexpr std::string_view kDefinePrefix = "Material.";
constexpr std::size_t kNameLimit = 500;
constexpr std::size_t kReservedMaterialsLimit = 1 << 20;

// The name is written between double quotes; every other value as stored.
void WriteMaterial(const Material& material, SafeFileWriter& file, std::string& lines)
{
    lines.clear();
    material.properties.AppendLines(lines, kDefinePrefix, "name");
    lines.append("\r\n");
    file.Write(lines);
}

// The stripped name as a view into the file where it stands there as it is
// (quotes only around it), so that it needs no copy.
std::string_view StrippedName(std::string_view value, const std::string& stripped)
{
    const std::size_t first = value.find_first_not_of('"');
    if (first == std::string_view::npos)
        return stripped;
    const std::string_view inner = value.substr(first, value.find_last_not_of('"') - first + 1);
    return inner == stripped ? inner : std::string_view(stripped);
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

    // Room for as many materials as the file could hold (its shortest
    // "active" line has 18 bytes); pages that are never used cost nothing.
    materials.reserve(std::min<std::size_t>(buffer.length / 18 + 1, kReservedMaterialsLimit));
    ScriptLineCursor cursor(buffer);
    // The properties keep their texts in the file's bytes; the block itself
    // does not move, so the cursor reads on from the same place.
    const auto text = std::make_shared<LoadedText>(std::move(buffer));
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
        std::string_view value = JoinedTokens(tokens, 1, joined);
        if (EqualsNoCase(key, "name")) {
            StripQuotes(value, name, kNameLimit);
            value = StrippedName(value, name);
        }
        // Replace-or-append: a key the material holds already keeps its place.
        if (current->properties.FindValue(key))
            current->properties.SetValue(key, value);
        else
            current->properties.AppendLoaded(text, key, value);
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
    std::string lines;
    for (const Material& material : materials)
        WriteMaterial(material, file, lines);
    if (!file.Commit()) {
        PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
        return -1;
    }
    return 0;
}

}  // namespace kestrin
