// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by "MaterialManager.createCell <owner id> <partner id>".
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/CellIndex.h"
#include "model/LoadedText.h"
#include "model/MaterialFileContents.h"
#include "model/ParseId.h"
#include "model/SaveFile.h"
#include "model/SettingsLoadUndo.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

namespace {

constexpr std::string_view kSettingsPrefix = "MaterialManager.";
constexpr std::string_view kSettingsHeader =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n";

// The save writes the header again: the file's own header lines are kept.
bool IsHeaderLine(const TokenViews& tokens, std::size_t lineIndex)
{
    static const TokenViews kHeader[] = {{"Run", "ImpactSounds.con"}, {"Run", "MaterialManagerdefine.con"}};
    return lineIndex < std::size(kHeader) && tokens == kHeader[lineIndex];
}

}  // namespace

int MaterialDatabase::LoadSettings(const std::string& path, FileFingerprint* fingerprint)
{
    ScriptLineReader reader;
    if (reader.Open(path, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    }
    const auto text = std::make_shared<LoadedText>(reader.fileSize());
    loadedTexts_.push_back(text);
    // Lines are applied as they are read. A file that the reader refuses
    // half-way leaves every material as it was: what was applied is taken back.
    CellIndex index(materials);
    SettingsLoadUndo undo(materials);
    const auto unreadable = [&] {
        undo.Undo(materials);
        loadedTexts_.pop_back();
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", path.c_str());
        return -1;
    };

    MaterialCell* current = nullptr;
    TokenViews tokens;
    std::string joined;
    int read = 0;
    std::size_t lineCount = 0;
    std::size_t dropped = 0;
    while ((read = reader.Next(tokens)) == 1) {
        if (IsHeaderLine(tokens, lineCount++))
            continue;
        if (tokens.size() < 2 || !StartsWithNoCase(tokens[0], kSettingsPrefix)) {
            ++dropped;
            continue;
        }
        const std::string_view key = tokens[0].substr(kSettingsPrefix.size());
        if (EqualsNoCase(key, "createCell")) {
            current = nullptr;
            if (tokens.size() < 3) {
                // A fault the reader finds later in the file comes first.
                while ((read = reader.Next(tokens)) == 1) {
                }
                if (read < 0)
                    return unreadable();
                PrintDiagnostic("ERROR! not enough arguments (3) on .createCell setting\n");
                return -1;
            }
            if (const std::int64_t found = index.FindMaterial(ParseId(tokens[1])); found >= 0) {
                const auto owner = static_cast<std::size_t>(found);
                bool added = false;
                current = &index.FindOrAddCell(owner, ParseId(tokens[2]), added);
                if (!added)
                    undo.NoteFoundCell(materials, owner, static_cast<std::size_t>(current - materials[owner].cells.data()));
            }
        }
        if (!current) {
            ++dropped;
            continue;
        }
        current->properties.AppendLoaded(*text, key, JoinedTokens(tokens, 1, joined), LoadedTextAccess());
    }
    if (read < 0)
        return unreadable();
    linesASaveDrops_ += dropped;
    return 0;
}

const Material* WriteSettingsFile(std::vector<Material>& materials, SafeFileWriter& file)
{
    file.Write(kSettingsHeader);
    std::string ids;
    // The cells' lines go to the writer in pieces of 64 KiB, doubled up to
    // 1 MiB whenever they are less than a sixteenth of what went before: a
    // small file touches few fresh pages, a large one makes few system calls.
    constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
    std::size_t piece = std::size_t{64} << 10;
    std::size_t written = 0;
    std::string lines;
    lines.reserve(piece + 4096);
    char number[16];
    for (Material& material : materials) {
        const char* ownerEnd = std::to_chars(number, number + sizeof number, material.id).ptr;
        const std::string owner(number, static_cast<std::size_t>(ownerEnd - number));
        for (MaterialCell& cell : material.cells) {
            // "%d %d": the owner's id and the partner's.
            const char* partnerEnd = std::to_chars(number, number + sizeof number, cell.partnerId).ptr;
            ids.assign(owner).append(1, ' ').append(number, static_cast<std::size_t>(partnerEnd - number));
            cell.properties.SetValue("createCell", ids);
            if (cell.properties.AppendLines(lines, kSettingsPrefix) >= kLineLengthLimit)
                return &material;
            if (lines.size() >= piece) {
                file.Write(lines);
                written += lines.size();
                lines.clear();
                if (piece < kLargestPiece && piece < written / 16) {
                    piece *= 2;
                    lines.reserve(piece + 4096);
                }
            }
        }
    }
    file.Write(lines);
    return nullptr;
}

int MaterialDatabase::SaveSettings(const std::string& path, FileFingerprint* fingerprint)
{
    return SaveFile(path, fingerprint, [this](SafeFileWriter& file) { return WriteSettingsFile(materials, file); });
}

}  // namespace kestrin
