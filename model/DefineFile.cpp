// MaterialManagerDefine.con: one block of "Material.<key> <value>" lines per
// material, each block opened by its "active" line, which carries the id.
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/MaterialFileContents.h"
#include "model/ParseId.h"
#include "model/SaveFile.h"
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
static_assert(sizeof("Material.name \"\"") - 1 + kLongestStorableName == kLineLengthLimit - 1);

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
    loadedTexts_.clear();
    ScriptLineReader reader;
    if (reader.Open(path, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }
    // Room for as many materials as the file could hold (its shortest
    // "active" line has 18 bytes), so that the list is never moved.
    materials.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(reader.fileSize() / 18 + 1, kReservedMaterialsLimit)));

    const auto text = std::make_shared<LoadedText>(reader.fileSize());
    loadedTexts_.push_back(text);
    Material* current = nullptr;
    int count = 0;
    TokenViews tokens;
    std::string joined;
    std::string name;
    int read = 0;
    linesASaveDrops_ = 0;
    while ((read = reader.Next(tokens)) == 1) {
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kDefinePrefix)) {
            ++linesASaveDrops_;
            continue;
        }
        const std::string_view key = tokens[0].substr(kDefinePrefix.size());
        if (EqualsNoCase(key, "active")) {
            current = &materials.emplace_back();
            current->id = ParseId(tokens[1]);
            ++count;
        }
        if (!current) {
            ++linesASaveDrops_;
            continue;
        }
        std::string_view value = JoinedTokens(tokens, 1, joined);
        if (EqualsNoCase(key, "name")) {
            StripQuotes(value, name, kNameLimit);
            value = name;
        }
        // Replace-or-append: a key the material holds already keeps its place,
        // and the later line is not written again.
        if (current->properties.GetValue(key)) {
            current->properties.SetValue(key, value);
            ++linesASaveDrops_;
        } else
            current->properties.AppendLoaded(*text, key, value, LoadedTextAccess());
    }
    if (read < 0) {
        materials.clear();
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }
    PrintDiagnostic(" # Materials: %d\n", count);
    return 0;
}

const Material* WriteDefineFile(const std::vector<Material>& materials, SafeFileWriter& file)
{
    std::string lines;
    for (const Material& material : materials) {
        // The name is written between double quotes; every other value as stored.
        lines.clear();
        if (material.properties.AppendLines(lines, kDefinePrefix, "name") >= kLineLengthLimit)
            return &material;
        lines.append("\r\n");
        file.Write(lines);
    }
    return nullptr;
}

int MaterialDatabase::SaveDefinitions(const std::string& path, FileFingerprint* fingerprint) const
{
    return SaveFile(path, fingerprint, [this](SafeFileWriter& file) { return WriteDefineFile(materials, file); });
}

}  // namespace kestrin
