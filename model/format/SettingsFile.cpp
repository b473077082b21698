// MaterialManagerSettings.con: a fixed header, then one block per cell, each
// opened by its createCell line: "<owner id> <partner id>".
#include "model/table/MaterialDatabase.h"

#include "model/table/CaseFold.h"
#include "model/table/CellIndex.h"
#include "model/format/LoadRecord.h"
#include "model/memory/LoadedText.h"
#include "model/table/MaterialFileFormat.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/ParseId.h"
#include "model/format/SaveFile.h"
#include "model/format/SettingsBlocks.h"
#include "model/format/SettingsLoadUndo.h"
#include "model/format/SettingsRestBlocks.h"
#include "script/Diagnostics.h"
#include "script/FileNameText.h"
#include "script/ScriptReader.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

namespace {

// A settings file at least this large is read by two threads: this one
// reads it up to the split, a second one cuts the rest into blocks at the
// same time (SettingsRestBlocks), and this one then takes the blocks, most of
// them whole cells, a stretch at a time as they are cut. Smaller files are
// read by this thread alone.
constexpr std::uint32_t kSplitFrom = std::uint32_t{8} << 20;
// Where the split lies, in hundredths of the file: this thread does more
// for each line than the scan does.
constexpr std::uint32_t kSplitAtPercent = 40;

// Runs `work` on a thread of its own, which is joined when the result is
// let go; or here and now when no thread can be had.
template <typename Work>
std::jthread RunBeside(Work work)
{
    try {
        return std::jthread(work);
    } catch (const std::system_error&) {
        work();
        return std::jthread();
    }
}

}  // namespace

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

    // The rest of a large file, past the split, is cut into blocks on a
    // second thread, and its bytes checked on a third while this thread
    // takes the blocks. A load that records every line (LoadRecord) reads
    // them in order.
    std::optional<SettingsRestBlocks> restScan;
    int restChecked = 0;  // the reader's result for the rest, once checking began
    bool restChecking = false;
    std::jthread restCheck;
    // With one core the second thread's work would only be added to this one's.
    if (std::shared_ptr<const FileBytes> bytes = reader.bytes();
        !Observer::kRecordsLines && bytes && bytes->size() >= kSplitFrom && std::thread::hardware_concurrency() > 1) {
        const std::uint32_t from =
            SettingsSplitPoint(bytes->data(), bytes->size(), bytes->size() / 100 * kSplitAtPercent);
        if (from != 0) {
            reader.StopLinesAt(bytes->data() + from);
            restScan.emplace(bytes, from);
        }
    }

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

    const auto openCell = [&](std::int32_t ownerId, std::int32_t partnerId) {
        current = nullptr;
        cellSeen = true;
        if (const std::int64_t found = index.FindMaterial(ownerId); found >= 0) {
            const auto owner = static_cast<std::size_t>(found);
            bool added = false;
            current = &index.FindOrAddCell(owner, partnerId, added);
            target.material = owner;
            target.cell = static_cast<std::size_t>(current - materials[owner].cells.data());
            if (!added)
                undo.NoteFoundCell(materials, owner, target.cell);
        }
    };
    // Waits for the rest's check, then refuses a line too long there, as
    // the reader would have: true on a fault.
    const auto checkedRestFails = [&] {
        if (restCheck.joinable())
            restCheck.join();
        if (restChecked != 0)
            return true;
        if (restScan->RestHoldsLineTooLong()) {
            reader.RefuseLongLine();
            return true;
        }
        return false;
    };
    // Reads the rest of the file, or waits for its check: true on a fault.
    const auto restFails = [&] {
        if (restChecking)
            return checkedRestFails();
        reader.ReadLinesOn();
        while ((read = reader.Next(tokens)) == 1) {
        }
        return read < 0;
    };
    // One line, as the load takes it: nothing to go on, or the load's result.
    const auto takeLine = [&](std::string_view line, bool hasTab) -> std::optional<int> {
        // Most lines are properties of the open cell, written as a save
        // writes them: they need no tokens.
        if (current && lineCount >= kSettingsHeaderLines.size() &&
            SplitSettingsLineAsSaved(line, hasTab, fastKey, fastValue)) {
            ++lineCount;
            current->properties.AppendLoaded(*text, fastKey, fastValue, LoadedTextAccess(), line);
            target.property = current->properties.size() - 1;
            observer.Line(reader, LineOutcome::Property, target, fastKey);
            return std::nullopt;
        }
        tokens.clear();
        CutTokens(line, tokens);
        const LineForm form = ClassifySettingsLine(tokens, lineCount++);
        LineOutcome outcome = form.outcome;
        if (outcome == LineOutcome::CellWithoutIds) {
            observer.Line(reader, outcome, LineTarget{}, form.key);
            // A fault the reader finds later in the file comes first.
            if (restFails())
                return unreadable();
            PrintDiagnostic("ERROR! not enough arguments (3) on .createCell setting\n");
            return -1;
        }
        if (outcome == LineOutcome::OpensCell)
            openCell(ParseId(tokens[1]), ParseId(tokens[2]));
        if ((outcome == LineOutcome::OpensCell || outcome == LineOutcome::Property) && !current)
            outcome = cellSeen ? LineOutcome::MissingOwner : LineOutcome::BeforeFirstBlock;
        if (IsDropped(outcome)) {
            ++dropped;
            observer.Line(reader, outcome, LineTarget{}, form.key);
            return std::nullopt;
        }
        if (outcome != LineOutcome::Header) {
            const std::string_view value = JoinedTokens(tokens, 1, joined);
            current->properties.AppendLoaded(*text, form.key, value, LoadedTextAccess(),
                                             IsLineAsSaved(line, kSettingsLinePrefix, form.key, value) ? line
                                                                                                        : std::string_view());
            target.property = current->properties.size() - 1;
        }
        observer.Line(reader, outcome, outcome == LineOutcome::Header ? LineTarget{} : target, form.key);
        return std::nullopt;
    };
    // The lines of a block, one by one.
    const auto takeLines = [&](const SettingsBlock& block) -> std::optional<int> {
        const std::string_view lines = text->FileText(block.offset, block.bytes);
        const auto* scanPos = reinterpret_cast<const unsigned char*>(lines.data());
        const unsigned char* const end = scanPos + lines.size();
        const unsigned char* lineStart = nullptr;
        bool hasTab = false;
        while (const std::size_t length = NextLine(scanPos, end, lineStart, hasTab)) {
            if (const std::optional<int> result =
                    takeLine(std::string_view(reinterpret_cast<const char*>(lineStart), length), hasTab))
                return result;
        }
        return std::nullopt;
    };

    // A block of the rest: nothing to go on, or the load's result.
    const auto takeBlock = [&](const SettingsBlock& block) -> std::optional<int> {
        if (!block.cell)
            return takeLines(block);
        openCell(block.ownerId, block.partnerId);
        if (!current) {
            lineCount += block.lines;
            dropped += block.lines;
            return std::nullopt;
        }
        if (current->properties.AppendLoadedLines(*text, block.offset, block.lines, block.bytes, LoadedTextAccess())) {
            lineCount += block.lines;
            return std::nullopt;
        }
        // A cell that holds properties already takes the lines one by one:
        // its createCell line as a property, then the others.
        const std::string_view cellLines = text->FileText(block.offset, block.bytes);
        const std::string_view line = cellLines.substr(0, cellLines.find('\r'));
        current->properties.AppendLoaded(*text, kOpenCellKey,
                                         line.substr(kSettingsLinePrefix.size() + kOpenCellKey.size() + 1),
                                         LoadedTextAccess(), line);
        ++lineCount;
        const auto lineBytes = static_cast<std::uint32_t>(line.size() + 2);
        return takeLines(SettingsBlock{block.offset + lineBytes, block.bytes - lineBytes});
    };

    // The reader's lines up to its stop, or to the end: nothing to go on, or
    // the load's result.
    const auto readLines = [&]() -> std::optional<int> {
        while ((read = reader.NextUncut()) == 1) {
            if (const std::optional<int> result = takeLine(reader.line(), reader.lineHasTab()))
                return result;
        }
        if (read < 0)
            return unreadable();
        return std::nullopt;
    };

    if (const std::optional<int> result = readLines())
        return *result;
    if (restScan && lineCount < kSettingsHeaderLines.size()) {
        // The first part ends before the header does: the rest is read here,
        // as a smaller file is.
        restScan.reset();
        reader.ReadLinesOn();
        if (const std::optional<int> result = readLines())
            return *result;
    } else if (restScan) {
        // What is taken of the rest before its check ends is taken back on a fault.
        restChecking = true;
        restCheck = RunBeside([&reader, &restChecked] { restChecked = reader.CheckRest(); });
        while (restScan->Next() == SettingsRestBlocks::Stretch::Cut) {
            for (const SettingsBlock& block : restScan->blocks()) {
                if (const std::optional<int> result = takeBlock(block))
                    return *result;
            }
        }
        if (restFails())
            return unreadable();
    }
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
    const FileBytes* runFile = nullptr;  // the loaded bytes the run lies in
    const auto writeLines = [&] {
        file.Write(lines);
        written += lines.size();
        lines.clear();
    };
    const auto writeRun = [&] {
        file.Write(run, runFile);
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
                const FileBytes* loadedFile = cell.properties.VerbatimFile();
                if (!run.empty() && (run.data() + run.size() != loaded->data() || runFile != loadedFile))
                    writeRun();
                runFile = loadedFile;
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
