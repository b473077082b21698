#include "model/format/FileCheck.h"

#include "model/table/CaseFold.h"
#include "model/format/LoadRecord.h"
#include "model/table/MaterialDatabase.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialFileFormat.h"
#include "model/disk/FolderFilePath.h"
#include "model/table/ParseId.h"
#include "model/format/Quoted.h"
#include "model/table/StorableName.h"
#include "script/Diagnostics.h"
#include "script/FileHandle.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace kestrin {

namespace {

constexpr std::size_t kNone = LineTarget::kNone;
constexpr std::string_view kDropped = ": a save drops the line";

// The lines of bytes that a writer wrote, each ended by kLineEnd.
std::vector<std::string_view> SplitSavedLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find(kLineEnd), bytes.size());
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(std::min(end + kLineEnd.size(), bytes.size()));
    }
    return lines;
}

// The writers write the lists' properties in table order, after `skipped`
// other non-blank lines: the line of each list's first property.
std::vector<std::size_t> ListStarts(const std::vector<std::string_view>& lines, std::size_t skipped,
                                    const std::vector<std::size_t>& listSizes)
{
    std::vector<std::size_t> starts;
    std::size_t line = 0;
    const auto skipBlankLines = [&] {
        while (line < lines.size() && lines[line].empty())
            ++line;
    };
    for (std::size_t i = 0; i < skipped; ++i, ++line)
        skipBlankLines();
    for (const std::size_t size : listSizes) {
        skipBlankLines();
        starts.push_back(line);
        line += size;
    }
    return starts;
}

// What a save writes, line by line, and where each property list begins.
struct SavedFile {
    // The writers' `bytes`: `skipped` non-blank lines, then lists of `listSizes` properties.
    SavedFile(std::string written, std::size_t skipped, const std::vector<std::size_t>& listSizes)
        : bytes(std::move(written)), lines(SplitSavedLines(bytes)), listStarts(ListStarts(lines, skipped, listSizes))
    {
    }
    std::string bytes;
    std::vector<std::string_view> lines;  // without their ends
    std::vector<std::size_t> listStarts;  // the line of each list's first property, in table order
};

// Whether bytes lay out their lines otherwise than a save does: a
// byte-order mark, a line end other than CR LF, blanks before a line or on
// a line of their own, a last line without its end.
bool HasOtherLayout(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return true;
    bool lineStart = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            return true;
        if (lineStart && (c == ' ' || c == '\t'))
            return true;
        lineStart = c == '\r';
        i += lineStart ? 1 : 0;
    }
    return !lineStart;
}

std::string LinesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The first line of the reader's or loader's messages, without its end.
std::string FirstMessageLine(std::string_view messages)
{
    return std::string(messages.substr(0, messages.find_first_of("\r\n")));
}

// The finding for a file that a load refused, from what the load printed.
Finding LoadFailure(const char* file, const LoadRecord& record, const std::string& messages)
{
    const bool readerSpoke = !messages.starts_with(" ERROR! Unable to parse file:");
    if (!record.readerFailed() && !record.lines().empty() &&
        record.lines().back().outcome == LineOutcome::CellWithoutIds) {
        return {file, record.lines().back().number, "the loader refuses the line: " + FirstMessageLine(messages), 0};
    }
    if (!record.readerFailed() && !readerSpoke)
        return {file, 0, "cannot be opened (missing, or not a regular file)", 0};
    if (record.refusedLine()) {
        const std::string where = record.lines().empty()
                                      ? "the first line"
                                      : "the next line after line " + std::to_string(record.lines().back().number);
        return {file, 0, "the reader refuses " + where + ": " + FirstMessageLine(messages), 0};
    }
    return {file, 0, "cannot be read: " + FirstMessageLine(messages), 0};
}

// One file compared with what a save writes for it.
class FileComparison {
public:
    // `firstCellLists` gives the number of each material's first cell list
    // in table order (the settings file), or is empty (the define file).
    FileComparison(const char* file, std::string_view prefix, const LoadRecord& record, const SavedFile& saved,
                   std::vector<std::size_t> firstCellLists, std::vector<Finding>& findings)
        : file_(file), prefix_(prefix), record_(record), saved_(saved), firstCellLists_(std::move(firstCellLists)),
          findings_(findings),
          outputLines_(record.lines().size(), kNone), sourceLines_(saved.lines.size(), 0),
          explained_(saved.lines.size(), false)
    {
    }

    // Puts every kept line on the saved line the writer wrote for it.
    void PlaceLines()
    {
        std::size_t headerLine = 0;
        for (std::size_t index = 0; index < record_.lines().size(); ++index) {
            const RecordedLine& line = record_.lines()[index];
            std::size_t output = kNone;
            if (line.outcome == LineOutcome::Header)
                output = headerLine++;
            else if (!IsDropped(line.outcome))
                output = saved_.listStarts[ListOf(line.target)] + line.target.property;
            else
                continue;
            outputLines_[index] = output;
            sourceLines_[output] = line.number;
        }
    }
    // The source line that the saved line of `list`'s property came from.
    std::size_t SourceLine(std::size_t list, std::size_t property) const
    {
        return sourceLines_[saved_.listStarts[list] + property];
    }
    // Another finding tells why the saved line of `list`'s property differs.
    void Explain(std::size_t list, std::size_t property) { explained_[saved_.listStarts[list] + property] = true; }
    void Add(std::size_t line, std::string what, std::size_t dropped = 0)
    {
        findings_.push_back({file_, line, std::move(what), dropped});
    }

    // Every dropped, changed, moved and added line, then the whole file.
    void Compare(const std::string& openerName, const std::optional<std::string>& sourceBytes)
    {
        const std::size_t before = findings_.size();
        std::size_t furthest = 0;
        bool cellMoved = false;
        std::vector<bool> placed(saved_.lines.size(), false);
        std::optional<Finding> orphanCell;
        const auto endOrphanCell = [&] {
            if (orphanCell) {
                orphanCell->what += LinesText(orphanCell->droppedLines);
                findings_.push_back(std::move(*orphanCell));
                orphanCell.reset();
            }
        };
        for (std::size_t index = 0; index < record_.lines().size(); ++index) {
            const RecordedLine& line = record_.lines()[index];
            const std::string_view text = record_.Text(line);
            if (line.outcome == LineOutcome::MissingOwner) {
                if (OpensCell(text)) {
                    endOrphanCell();
                    orphanCell = Finding{file_, line.number,
                                         "the cell's owner id " + std::to_string(ParseId(Token(text, 1))) +
                                             " names no material: a save drops the cell's ",
                                         0};
                }
                ++orphanCell->droppedLines;
                continue;
            }
            endOrphanCell();
            if (IsDropped(line.outcome)) {
                Add(line.number, DropReason(line, text, openerName), 1);
                continue;
            }
            const std::size_t output = outputLines_[index];
            const std::string_view written = saved_.lines[output];
            if (text != written && !explained_[output])
                Add(line.number, ChangeReason(text, written));
            const bool opener = line.outcome == LineOutcome::OpensCell;
            if (output < furthest) {
                std::size_t after = output + 1;
                while (!placed[after])
                    ++after;
                const std::size_t next = sourceLines_[after];
                if (opener && line.target.property > 0) {
                    Add(line.number, "another createCell for ids " + std::to_string(ParseId(Token(text, 1))) + " and " +
                                         std::to_string(ParseId(Token(text, 2))) +
                                         ": a save moves this cell's lines into the cell of line " +
                                         std::to_string(SourceLine(ListOf(line.target), 0)));
                } else if (opener) {
                    Add(line.number, "a save moves this cell's lines up, before line " + std::to_string(next) +
                                         ": it writes cells in the order of their owners");
                } else if (!cellMoved) {
                    Add(line.number, "a save moves this line up, before line " + std::to_string(next));
                }
                cellMoved = cellMoved || opener;
            } else if (opener) {
                cellMoved = false;
            }
            furthest = std::max(furthest, output);
            placed[output] = true;
        }
        endOrphanCell();
        AddAddedLines();
        if (!sourceBytes || *sourceBytes == saved_.bytes)
            return;
        if (findings_.size() == before || HasOtherLayout(*sourceBytes)) {
            Add(0, "line ends, blank lines, blanks before lines or a byte-order mark differ from what a save "
                   "writes (each line ends in CR LF)");
        }
    }

private:
    // The number of the list, in table order, that a kept line went to.
    std::size_t ListOf(const LineTarget& target) const
    {
        return target.cell == kNone ? target.material : firstCellLists_[target.material] + target.cell;
    }

    static std::string Token(std::string_view text, std::size_t index)
    {
        TokenViews tokens;
        CutTokens(text, tokens);
        return index < tokens.size() ? std::string(tokens[index]) : std::string();
    }

    bool OpensCell(std::string_view text) const
    {
        TokenViews tokens;
        CutTokens(text, tokens);
        return ClassifySettingsLine(tokens, kSettingsHeaderLines.size()).outcome == LineOutcome::OpensCell;
    }

    std::string DropReason(const RecordedLine& line, std::string_view text, const std::string& openerName) const
    {
        switch (line.outcome) {
        case LineOutcome::LoneWord:
            return "one word alone, not a property" + std::string(kDropped);
        case LineOutcome::OtherCommand:
            return "not a " + std::string(prefix_) + " property (a comment or another command)" +
                   std::string(kDropped);
        case LineOutcome::BeforeFirstBlock:
            return "property before the first " + openerName + " line" + std::string(kDropped);
        default: {
            const std::string key = Token(text, 0).substr(prefix_.size());
            return Quoted(key) + " again in this material" + std::string(kDropped) + " and writes its value on line " +
                   std::to_string(SourceLine(ListOf(line.target), line.target.property));
        }
        }
    }

    static std::string ChangeReason(std::string_view text, std::string_view written)
    {
        TokenViews tokens;
        CutTokens(text, tokens);
        if (tokens.size() > 3) {
            const std::string_view ids(tokens[0].data(),
                                       static_cast<std::size_t>(tokens[2].data() + tokens[2].size() - tokens[0].data()));
            if (ids == written)
                return "words after the two ids: a save drops them";
        }
        return "a save writes the line as " + Quoted(written);
    }

    // The saved lines that no line of the file gave, before the line they precede.
    void AddAddedLines()
    {
        for (std::size_t output = 0; output < saved_.lines.size(); ++output) {
            if (saved_.lines[output].empty() || sourceLines_[output] != 0)
                continue;
            std::size_t before = 0;
            for (std::size_t index = 0; index < outputLines_.size() && before == 0; ++index) {
                if (outputLines_[index] != kNone && outputLines_[index] > output)
                    before = record_.lines()[index].number;
            }
            Add(before, "a save adds the line " + Quoted(saved_.lines[output]));
        }
    }

    const char* file_;
    std::string_view prefix_;
    const LoadRecord& record_;
    const SavedFile& saved_;
    std::vector<std::size_t> firstCellLists_;
    std::vector<Finding>& findings_;
    std::vector<std::size_t> outputLines_;  // by record line: the saved line, or kNone
    std::vector<std::size_t> sourceLines_;  // by saved line: the file's line number, or 0
    std::vector<bool> explained_;           // by saved line
};

// Loads with `load`, which prints into the report it is given; the load's
// result and what it printed.
template <typename Load>
std::pair<int, std::string> QuietLoad(Load load)
{
    std::string messages;
    const DiagnosticSink capture = [&messages](std::string_view text) { messages.append(text); };
    const int result = load(DiagnosticReport(capture));
    return {result, std::move(messages)};
}

// What is ambiguous for the dialog among the materials: ids twice, names
// equal without regard to case, materials without a name, names a save
// cannot write back. Marks the name lines of the last kind as explained.
void AddAmbiguities(const std::vector<Material>& materials, FileComparison& define)
{
    std::unordered_map<std::int32_t, std::size_t> firstWithId;
    std::unordered_map<std::string, std::size_t> firstWithName;
    for (std::size_t m = 0; m < materials.size(); ++m) {
        const Material& material = materials[m];
        const std::size_t openerLine = define.SourceLine(m, 0);
        const auto [first, isFirst] = firstWithId.emplace(material.id, openerLine);
        if (!isFirst) {
            define.Add(openerLine, "id " + std::to_string(material.id) + " is also the id of the material on line " +
                                       std::to_string(first->second) + ", which gets every cell for it");
        }
        std::size_t nameIndex = 0;
        while (nameIndex < material.properties.size() &&
               !EqualsNoCase(material.properties[nameIndex].key, kQuotedKey))
            ++nameIndex;
        if (nameIndex == material.properties.size()) {
            define.Add(openerLine, "the material with id " + std::to_string(material.id) + " has no name: it is not listed");
            continue;
        }
        const std::string_view name = material.properties[nameIndex].value;
        const std::size_t nameLine = define.SourceLine(m, nameIndex);
        switch (FindNameFault(name)) {
        case NameFault::QuoteOrLineBreak:
            define.Add(nameLine, "the name holds a double quote or a line break: a save cannot write it back");
            define.Explain(m, nameIndex);
            break;
        case NameFault::Tab:  // the line a save writes differs, which the comparison tells
            break;
        case NameFault::TooLong:
            define.Add(nameLine, "the name has " + std::to_string(name.size()) + " bytes, more than the " +
                                     std::to_string(kLongestStorableName) +
                                     " that a save can write back: the file would not load again");
            define.Explain(m, nameIndex);
            break;
        case NameFault::None:
            break;
        }
        const auto [firstName, isFirstName] = firstWithName.emplace(FoldedName(name), nameLine);
        if (!isFirstName) {
            define.Add(nameLine, "the name " + Quoted(name) + " equals the name on line " +
                                     std::to_string(firstName->second) +
                                     " without regard to case: only that material can be picked");
        }
    }
}

// The bytes a source stands for, read again from its file if it has no bytes of its own.
std::optional<std::string> SourceBytes(const ScriptSource& source)
{
    if (!source.bytes)
        return ReadRegularFile(source.path);
    return std::string(reinterpret_cast<const char*>(source.bytes->data()), source.bytes->size());
}

void CheckDefineFile(const ScriptSource& source, const std::vector<Material>& materials,
                     const LoadRecord& record, std::vector<Finding>& findings)
{
    MemoryFile file;
    WriteDefineFile(materials, file);
    std::vector<std::size_t> sizes;
    for (const Material& material : materials)
        sizes.push_back(material.properties.size());
    const SavedFile saved(std::move(file.bytes), 0, sizes);

    FileComparison define(kDefineFileName, kDefineLinePrefix, record, saved, {}, findings);
    define.PlaceLines();
    for (const RecordedLine& line : record.lines()) {
        if (line.outcome == LineOutcome::KeyAgain)
            define.Explain(line.target.material, line.target.property);
    }
    AddAmbiguities(materials, define);
    define.Compare(std::string(kDefineLinePrefix) + std::string(kOpenMaterialKey), SourceBytes(source));
}

void CheckSettingsFile(const ScriptSource& source, std::vector<Material>& materials,
                       const LoadRecord& record, std::vector<Finding>& findings)
{
    MemoryFile file;
    WriteSettingsFile(materials, file);
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> firstCellLists;
    for (const Material& material : materials) {
        firstCellLists.push_back(sizes.size());
        for (const MaterialCell& cell : material.cells)
            sizes.push_back(cell.properties.size());
    }
    const SavedFile saved(std::move(file.bytes), kSettingsHeaderLines.size(), sizes);

    FileComparison settings(kSettingsFileName, kSettingsLinePrefix, record, saved, firstCellLists, findings);
    settings.PlaceLines();
    settings.Compare(std::string(kOpenCellKey), SourceBytes(source));
}

}  // namespace

std::vector<Finding> CheckFiles(const std::filesystem::path& folder)
{
    return CheckFiles(ScriptSource{MaterialFilePath(folder, kDefineFileName), nullptr, nullptr},
                      ScriptSource{MaterialFilePath(folder, kSettingsFileName), nullptr, nullptr});
}

std::vector<Finding> CheckFiles(const ScriptSource& define, const ScriptSource& settings)
{
    std::vector<Finding> findings;
    MaterialDatabase database;
    LoadRecord defineRecord(database.Materials());
    const auto [defineResult, defineMessages] = QuietLoad(
        [&](const DiagnosticReport& report) { return database.LoadDefinitions(define, defineRecord, report); });
    if (defineResult != 0) {
        findings.push_back(LoadFailure(kDefineFileName, defineRecord, defineMessages));
        findings.push_back({kSettingsFileName, 0, "not checked, as the define file cannot be loaded", 0});
        return findings;
    }
    CheckDefineFile(define, database.Materials(), defineRecord, findings);

    LoadRecord settingsRecord(database.Materials());
    const auto [settingsResult, settingsMessages] = QuietLoad(
        [&](const DiagnosticReport& report) { return database.LoadSettings(settings, settingsRecord, report); });
    if (settingsResult != 0)
        findings.push_back(LoadFailure(kSettingsFileName, settingsRecord, settingsMessages));
    else
        CheckSettingsFile(settings, database.MaterialsToChange(), settingsRecord, findings);

    // By file, then by line; what concerns a whole file comes after its lines.
    const auto order = [](const Finding& finding) {
        return std::pair(finding.file != kDefineFileName, finding.line == 0 ? SIZE_MAX : finding.line);
    };
    std::stable_sort(findings.begin(), findings.end(),
                     [&order](const Finding& a, const Finding& b) { return order(a) < order(b); });
    return findings;
}

std::size_t CountDroppedLines(const std::vector<Finding>& findings)
{
    std::size_t dropped = 0;
    for (const Finding& finding : findings)
        dropped += finding.droppedLines;
    return dropped;
}

std::string FormatFinding(const Finding& finding)
{
    std::string text = finding.file;
    if (finding.line > 0)
        text.append(":").append(std::to_string(finding.line));
    return text.append(": ").append(finding.what).append("\n");
}

}  // namespace kestrin
