// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by its createCell line: "<owner id> <partner id>".
#include "model/table/MaterialDatabase.h"

#include "model/format/LoadRecord.h"
#include "model/format/MaterialFileContents.h"
#include "model/format/SaveComparison.h"
#include "model/format/SaveFile.h"
#include "model/format/SettingsBlockLoad.h"
#include "model/format/SettingsLoad.h"
#include "model/memory/LoadedText.h"
#include "model/table/MaterialFileFormat.h"
#include "script/Diagnostics.h"
#include "script/FileNameText.h"
#include "script/ScriptReader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

int MaterialDatabase::LoadSettings(const ScriptSource& source, const DiagnosticReport& report)
{
    IgnoreLoadedLines ignore;
    return LoadSettingsWith(source, ignore, report);
}

int MaterialDatabase::LoadSettings(const ScriptSource& source, LoadRecord& record, const DiagnosticReport& report)
{
    return LoadSettingsWith(source, record, report);
}

int MaterialDatabase::LoadSettings(const ScriptSource& source, ReadLinesInOrder& inOrder,
                                   const DiagnosticReport& report)
{
    return LoadSettingsWith(source, inOrder, report);
}

namespace {

// The file's lines into `load`: a large file in blocks (SettingsBlockLoad.h)
// unless the observer asks for every line in order.
template <typename Observer>
SettingsRead ReadSettingsLines(ScriptLineReader& reader, SettingsLoad<Observer>& load)
{
    if constexpr (Observer::kReadsInOrder)
        return load.ReadLines();
    else
        return ReadSettingsInBlocks(reader, load);
}

}  // namespace

template <typename Observer>
int MaterialDatabase::LoadSettingsWith(const ScriptSource& source, Observer& observer,
                                        const DiagnosticReport& report)
{
    ScriptLineReader reader(ScriptLineReader::LineNumbers::Off, report);
    if (reader.Open(source) != 0) {
        report.Print(" ERROR! Unable to parse file: %s\n", FileNameText(source.path).c_str());
        return -1;
    }
    observer.Start(reader);
    const auto text = std::make_shared<LoadedText>(reader.bytes(), kSettingsLinePrefix);
    loadedTexts_.push_back(text);
    // Lines are applied as they are read. A file that the reader refuses
    // half-way leaves every material as it was: what was applied is taken back.
    SettingsLoad<Observer> load(materials_, *text, reader, observer, LoadedTextAccess());
    switch (ReadSettingsLines(reader, load)) {
    case SettingsRead::Whole:
        linesASaveDrops_ += load.dropped();
        return 0;
    case SettingsRead::CellWithoutIds:
        report.Print("ERROR! not enough arguments (3) on .createCell setting\n");
        return -1;
    case SettingsRead::Unreadable:
        break;
    }
    observer.Failed(reader);
    load.Undo();
    loadedTexts_.pop_back();
    report.Print(" ERROR! Unable to parse file: %s\n", FileNameText(source.path).c_str());
    return -1;
}

template <typename File>
const Material* WriteSettingsFile(std::vector<Material>& materials, File& file)
{
    file.Write(kSettingsHeader);
    const Material* tooLong = nullptr;
    // Cells whose lines stand in the loaded file just as they are written go
    // out as the file's own bytes, neighbours joined into one run (README,
    // Performance: "kept runs": 478 against 586 ms on the large copy). The other
    // cells' lines are built in pieces of 64 KiB, doubled up to 1 MiB
    // whenever they are less than a sixteenth of what went before: a small
    // file touches few fresh pages, a large one makes few system calls.
    constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
    std::size_t piece = std::size_t{64} << 10;
    std::size_t written = 0;
    std::string lines;
    lines.reserve(piece + 4096);
    std::optional<KeptRun> run;  // cells written again as they stand, neighbours joined
    const auto writeLines = [&] {
        file.Write(lines);
        written += lines.size();
        lines.clear();
    };
    const auto writeRun = [&] {
        file.Write(*run);
        written += run->bytes.size();
        run.reset();
    };
    for (Material& material : materials) {
        for (MaterialCell& cell : material.cells) {
            const CellIds ids(material.id, cell.partnerId);
            cell.properties.SetValue(kOpenCellKey, ids.text());
            if (const std::optional<KeptRun> kept = cell.properties.KeptLines(kSettingsLinePrefix)) {
                if (!lines.empty())
                    writeLines();
                if (run && !run->ContinuedBy(*kept))
                    writeRun();
                if (run)
                    run->Join(*kept);
                else
                    run = kept;
                continue;
            }
            if (run)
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
    if (run)
        writeRun();
    file.Write(lines);
    return tooLong;
}

template const Material* WriteSettingsFile(std::vector<Material>&, SafeFileWriter&);
template const Material* WriteSettingsFile(std::vector<Material>&, MemoryFile&);
template const Material* WriteSettingsFile(std::vector<Material>&, SaveComparison&);

}  // namespace kestrin
