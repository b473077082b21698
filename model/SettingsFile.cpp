// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by "MaterialManager.createCell <owner id> <partner id>".
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/ParseId.h"
#include "model/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <string>

namespace kestrin {

namespace {

constexpr std::string_view kSettingsPrefix = "MaterialManager.";
constexpr std::string_view kSettingsHeader =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n";

}  // namespace

int MaterialDatabase::LoadSettings(const std::string& path, FileFingerprint* fingerprint)
{
    ScriptLines lines;
    if (ReadScriptFile(path, lines, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }

    MaterialCell* current = nullptr;
    for (const ScriptLine& tokens : lines) {
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kSettingsPrefix))
            continue;
        const std::string_view key = std::string_view(tokens[0]).substr(kSettingsPrefix.size());
        if (EqualsNoCase(key, "createCell")) {
            current = nullptr;
            if (tokens.size() < 3) {
                PrintDiagnostic("ERROR! not enough arguments (3) on .createCell setting\n");
                return -1;
            }
            Material* owner = FindMaterialById(ParseId(tokens[1]));
            if (!owner)
                continue;
            current = &owner->FindOrAddCell(ParseId(tokens[2]));
        }
        if (!current)
            continue;
        current->properties.SetValue(key, JoinTokens(tokens, 1), true);
    }
    return 0;
}

int MaterialDatabase::SaveSettings(const std::string& path, FileFingerprint* fingerprint)
{
    SafeFileWriter file(path);
    if (!file.Open()) {
        PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
        return -1;
    }
    file.Write(kSettingsHeader);
    for (Material& material : materials) {
        for (MaterialCell& cell : material.cells) {
            cell.properties.SetValue("createCell",
                                     std::to_string(material.id) + " " + std::to_string(cell.partnerId));
            cell.properties.WriteProperties(&file, kSettingsPrefix);
        }
    }
    if (!file.Commit()) {
        PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
        return -1;
    }
    if (fingerprint)
        *fingerprint = file.fingerprint();
    return 0;
}

}  // namespace kestrin
