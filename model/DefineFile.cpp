// MaterialManagerDefine.con: one block of "Material.<key> <value>" lines per
// material, each block opened by its "active" line, which carries the id.
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/ParseId.h"
#include "model/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

namespace kestrin {

namespace {

constexpr std::string_view kDefinePrefix = "Material.";
constexpr std::size_t kNameLimit = 500;
static_assert(sizeof("Material.name \"\"") - 1 + kLongestStorableName == kLineLengthLimit - 1);

void WriteMaterial(const Material& material, SafeFileWriter& file)
{
    // The name is written between double quotes; every other value as stored.
    const Property* name = material.properties.FindProperty("name");
    std::string line;
    for (const Property& property : material.properties) {
        line.assign(kDefinePrefix).append(property.key).append(" ");
        if (&property == name)
            line.append("\"").append(property.value).append("\"");
        else
            line.append(property.value);
        line.append("\r\n");
        file.Write(line);
    }
    file.Write("\r\n");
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

int MaterialDatabase::LoadDefinitions(const std::string& path, FileFingerprint* fingerprint)
{
    materials.clear();
    ScriptLines lines;
    if (ReadScriptFile(path, lines, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }

    Material* current = nullptr;
    int count = 0;
    std::string value;
    std::string name;
    for (const ScriptLine& tokens : lines) {
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kDefinePrefix))
            continue;
        const std::string_view key = std::string_view(tokens[0]).substr(kDefinePrefix.size());
        if (EqualsNoCase(key, "active")) {
            current = &materials.emplace_back();
            current->id = ParseId(tokens[1]);
            ++count;
        }
        if (!current)
            continue;
        value = JoinTokens(tokens, 1);
        if (EqualsNoCase(key, "name")) {
            StripQuotes(value, name, kNameLimit);
            value.swap(name);
        }
        current->properties.SetValue(key, value);
    }
    PrintDiagnostic(" # Materials: %d\n", count);
    return 0;
}

int MaterialDatabase::SaveDefinitions(const std::string& path, FileFingerprint* fingerprint) const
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
    if (fingerprint)
        *fingerprint = file.fingerprint();
    return 0;
}

}  // namespace kestrin
