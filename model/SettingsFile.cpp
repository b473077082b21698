// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by its createCell line: "<owner id> <partner id>".
#include "model/MaterialDatabase.h"

#include "model/CaseFold.h"
#include "model/CellIndex.h"
#include "model/LoadRecord.h"
#include "model/LoadedText.h"
#include "model/MaterialFileFormat.h"
#include "model/MaterialFileContents.h"
#include "model/ParseId.h"
#include "model/SaveFile.h"
#include "model/SettingsLoadUndo.h"
#include "script/Diagnostics.h"
#include "script/FileNameText.h"
#include "script/ScriptReader.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrin {

int MaterialDatabase::LoadSettings(const std::filesystem::path& path, FileFingerprint* fingerprint)
{
    IgnoreLoadedLines ignore;
    return LoadSettingsWith(path, fingerprint, ignore);
}

int MaterialDatabase::LoadSettings(const std::filesystem::path& path, FileFingerprint* fingerprint, LoadRecord& record)
{
    return LoadSettingsWith(path, fingerprint, record);
}

template <typename Observer>
int MaterialDatabase::LoadSettingsWith(const std::filesystem::path& path, FileFingerprint* fingerprint, Observer& observer)
{
    ScriptLineReader reader(Observer::kLineNumbers);
    if (reader.Open(path, fingerprint) != 0) {
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", FileNameText(path).c_str());
        return -1;
    }
    const auto text = std::make_shared<LoadedText>(reader.bytes(), kSettingsLinePrefix);
    loadedTexts_.push_back(text);
    // Lines are applied as they are read. A file that the reader refuses
    // half-way leaves every material as it was: what was applied is taken back.
    CellIndex index(materials);
    SettingsLoadUndo undo(materials);
    const auto unreadable = [&] {
        observer.Failed(reader);
        undo.Undo(materials);
        loadedTexts_.pop_back();
        PrintDiagnostic(" ERROR! Unable to parse file: %s\n", FileNameText(path).c_str());
        return -1;
    };

    MaterialCell* current = nullptr;
    LineTarget target;  // of the open cell
    bool cellSeen = false;
    TokenViews tokens;
    std::string joined;
    int read = 0;
    std::size_t lineCount = 0;
    std::size_t dropped = 0;
    std::string_view fastKey;
    std::string_view fastValue;
    while ((read = reader.NextUncut()) == 1) {
        // Most lines are properties of the open cell, written as a save
        // writes them: they need no tokens.
        if (current && lineCount >= kSettingsHeaderLines.size() &&
            SplitSettingsLineAsSaved(reader.line(), reader.lineHasTab(), fastKey, fastValue)) {
            ++lineCount;
            current->properties.AppendLoaded(*text, fastKey, fastValue, LoadedTextAccess(), reader.line());
            target.property = current->properties.size() - 1;
            observer.Line(reader, LineOutcome::Property, target, fastKey);
            continue;
        }
        tokens.clear();
        CutTokens(reader.line(), tokens);
        const LineForm form = ClassifySettingsLine(tokens, lineCount++);
        LineOutcome outcome = form.outcome;
        if (outcome == LineOutcome::CellWithoutIds) {
            observer.Line(reader, outcome, LineTarget{}, form.key);
            // A fault the reader finds later in the file comes first.
            while ((read = reader.Next(tokens)) == 1) {
            }
            if (read < 0)
                return unreadable();
            PrintDiagnostic("ERROR! not enough arguments (3) on .createCell setting\n");
            return -1;
        }
        if (outcome == LineOutcome::OpensCell) {
            current = nullptr;
            cellSeen = true;
            if (const std::int64_t found = index.FindMaterial(ParseId(tokens[1])); found >= 0) {
                const auto owner = static_cast<std::size_t>(found);
                bool added = false;
                current = &index.FindOrAddCell(owner, ParseId(tokens[2]), added);
                target.material = owner;
                target.cell = static_cast<std::size_t>(current - materials[owner].cells.data());
                if (!added)
                    undo.NoteFoundCell(materials, owner, target.cell);
            }
        }
        if ((outcome == LineOutcome::OpensCell || outcome == LineOutcome::Property) && !current)
            outcome = cellSeen ? LineOutcome::MissingOwner : LineOutcome::BeforeFirstBlock;
        if (IsDropped(outcome)) {
            ++dropped;
            observer.Line(reader, outcome, LineTarget{}, form.key);
            continue;
        }
        if (outcome != LineOutcome::Header) {
            const std::string_view value = JoinedTokens(tokens, 1, joined);
            const std::string_view line = reader.line();
            current->properties.AppendLoaded(*text, form.key, value, LoadedTextAccess(),
                                             IsLineAsSaved(line, kSettingsLinePrefix, form.key, value) ? line
                                                                                                        : std::string_view());
            target.property = current->properties.size() - 1;
        }
        observer.Line(reader, outcome, outcome == LineOutcome::Header ? LineTarget{} : target, form.key);
    }
    if (read < 0)
        return unreadable();
    linesASaveDrops_ += dropped;
    return 0;
}

template <typename File>
const Material* WriteSettingsFile(std::vector<Material>& materials, File& file)
{
    file.Write(kSettingsHeader);
    const Material* tooLong = nullptr;
    // Cells whose lines stand in the loaded file just as they are written go
    // out as the file's own bytes, neighbours joined into one run. The other
    // cells' lines are built in pieces of 64 KiB, doubled up to 1 MiB
    // whenever they are less than a sixteenth of what went before: a small
    // file touches few fresh pages, a large one makes few system calls.
    constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
    std::size_t piece = std::size_t{64} << 10;
    std::size_t written = 0;
    std::string lines;
    lines.reserve(piece + 4096);
    std::string_view run;
    const auto writeLines = [&] {
        file.Write(lines);
        written += lines.size();
        lines.clear();
    };
    const auto writeRun = [&] {
        file.Write(run);
        written += run.size();
        run = {};
    };
    for (Material& material : materials) {
        for (MaterialCell& cell : material.cells) {
            const CellIds ids(material.id, cell.partnerId);
            cell.properties.SetValue(kOpenCellKey, ids.text());
            if (const std::optional<std::string_view> loaded = cell.properties.VerbatimLines(kSettingsLinePrefix)) {
                if (!lines.empty())
                    writeLines();
                if (!run.empty() && run.data() + run.size() != loaded->data())
                    writeRun();
                run = std::string_view(run.empty() ? loaded->data() : run.data(), run.size() + loaded->size());
                continue;
            }
            if (!run.empty())
                writeRun();
            if (AppendCellLines(lines, cell.properties, ids) >= kLineLengthLimit && !tooLong)
                tooLong = &material;
            if (lines.size() >= piece) {
                writeLines();
                if (piece < kLargestPiece && piece < written / 16) {
                    piece *= 2;
                    lines.reserve(piece + 4096);
                }
            }
        }
    }
    if (!run.empty())
        writeRun();
    file.Write(lines);
    return tooLong;
}

template const Material* WriteSettingsFile(std::vector<Material>&, SafeFileWriter&);
template const Material* WriteSettingsFile(std::vector<Material>&, MemoryFile&);

int MaterialDatabase::SaveSettings(const std::filesystem::path& path, FileFingerprint* fingerprint)
{
    return SaveFile(path, fingerprint, [this](SafeFileWriter& file) { return WriteSettingsFile(materials, file); });
}

}  // namespace kestrin
