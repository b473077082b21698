#include "cli/FileCheck.h"

#include "cli/Quoted.h"
#include "model/CaseFold.h"
#include "model/FlatIndex.h"
#include "model/MaterialDatabase.h"
#include "model/MaterialFilesSave.h"
#include "model/ParseId.h"
#include "model/StorableName.h"
#include "script/Diagnostics.h"
#include "script/ScriptReader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace kestrin {

namespace {

constexpr std::string_view kDefinePrefix = "Material.";
constexpr std::string_view kSettingsPrefix = "MaterialManager.";
constexpr std::string_view kDropped = ": a save drops the line";

// Takes one line's number and tokens; false stops the reading.
using LineVisitor = std::function<bool(std::size_t lineNumber, const TokenViews& tokens)>;

// The reader's message for a failure, as it printed it (without its line end).
std::string TrimmedMessage(std::string message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

// Reads `fileName` with the script reader, as the loaders read it, and hands
// each line to `visit`; without line numbers each line counts as line 1. Returns nullopt when the reader read the whole file
// (or `visit` stopped it), or the finding that stopped the reader.
std::optional<Finding> ReadLines(const std::filesystem::path& folder, const char* fileName, ScriptLineReader::LineNumbers numbers,
                                 const LineVisitor& visit)
{
    std::string message;
    DiagnosticSink previous = SetDiagnosticSink([&message](std::string_view text) { message.append(text); });
    ScriptLineReader reader(numbers);
    std::optional<Finding> stopped;
    if (reader.Open(MaterialFilePath(folder, fileName).string()) != 0) {
        const std::string why = message.empty() ? "cannot be opened (missing, or not a regular file)"
                                                : "cannot be read: " + TrimmedMessage(message);
        stopped = Finding{fileName, 0, why, 0};
    } else {
        TokenViews tokens;
        std::size_t lastLine = 0;
        int next = 0;
        while ((next = reader.Next(tokens)) == 1 && visit(lastLine = reader.lineNumber(), tokens)) {
        }
        // The reader does not number a line it refuses: it is the next one
        // after the last it gave.
        if (next < 0 && reader.refusedLine()) {
            const std::string where = lastLine > 0 ? "the next line after line " + std::to_string(lastLine) : "the first line";
            stopped = Finding{fileName, 0, "the reader refuses " + where + ": " + TrimmedMessage(message), 0};
        } else if (next < 0) {
            stopped = Finding{fileName, 0, "cannot be read: " + TrimmedMessage(message), 0};
        }
    }
    SetDiagnosticSink(std::move(previous));
    return stopped;
}

std::uint32_t IdKey(std::int32_t id)
{
    return static_cast<std::uint32_t>(id);
}

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
    return folded;
}

// Lines that are not properties of the file's kind: a save writes only its
// own lines.
std::optional<std::string> IgnoredLine(const TokenViews& tokens, std::string_view prefix)
{
    if (tokens.size() < 2)
        return "one word alone, not a property" + std::string(kDropped);
    if (!StartsWithNoCase(tokens[0], prefix))
        return "not a " + std::string(prefix) + " property (a comment or another command)" + std::string(kDropped);
    return std::nullopt;
}

// The define file, line by line, as LoadDefinitions reads it.
class DefineCheck {
public:
    explicit DefineCheck(std::vector<Finding>& findings) : findings_(findings) {}

    void Line(std::size_t number, const TokenViews& tokens)
    {
        if (const std::optional<std::string> ignored = IgnoredLine(tokens, kDefinePrefix))
            return Add(number, *ignored, 1);
        const std::string_view key = tokens[0].substr(kDefinePrefix.size());
        if (EqualsNoCase(key, "active"))
            Open(number, ParseId(tokens[1]));
        if (!open_)
            return Add(number, "property before the first Material.active line" + std::string(kDropped), 1);
        const auto sameKey = [key](const Key& seen) { return EqualsNoCase(seen.text, key); };
        const auto seen = std::find_if(keys_.begin(), keys_.end(), sameKey);
        if (seen != keys_.end()) {
            Add(number,
                Quoted(key) + " again in this material" + std::string(kDropped) + " and writes its value on line " +
                    std::to_string(seen->line),
                1);
        } else {
            keys_.push_back({std::string(key), number});
        }
        if (EqualsNoCase(key, "name")) {
            StripQuotes(JoinedTokens(tokens, 1, joined_), name_, kLineLengthLimit);
            nameLine_ = number;
            named_ = true;
        }
    }

    // Closes the last material; the ids of all of them.
    FlatIndex Finish()
    {
        Close();
        FlatIndex ids(firstWithId_.size());
        for (const auto& [id, line] : firstWithId_)
            ids.InsertFirst(IdKey(id), 0);
        return ids;
    }

private:
    struct Key {
        std::string text;
        std::size_t line;
    };

    void Add(std::size_t line, std::string what, std::size_t dropped = 0)
    {
        findings_.push_back({kDefineFileName, line, std::move(what), dropped});
    }

    void Open(std::size_t line, std::int32_t id)
    {
        Close();
        open_ = true;
        activeLine_ = line;
        id_ = id;
        keys_.clear();
        named_ = false;
        const auto [first, isFirst] = firstWithId_.emplace(id, line);
        if (!isFirst) {
            Add(line, "id " + std::to_string(id) + " is also the id of the material on line " +
                          std::to_string(first->second) + ", which gets every cell for it");
        }
    }

    // What is known of a material once all its lines are read.
    void Close()
    {
        if (!open_)
            return;
        if (!named_)
            return Add(activeLine_, "the material with id " + std::to_string(id_) + " has no name: it is not listed");
        switch (FindNameFault(name_)) {
        case NameFault::QuoteOrLineBreak:
            Add(nameLine_, "the name holds a double quote or a line break: a save cannot write it back");
            break;
        case NameFault::TooLong:
            Add(nameLine_, "the name has " + std::to_string(name_.size()) + " bytes, more than the " +
                               std::to_string(kLongestStorableName) +
                               " that a save can write back: the file would not load again");
            break;
        case NameFault::None:
            break;
        }
        const auto [first, isFirst] = firstWithName_.emplace(FoldedName(name_), nameLine_);
        if (!isFirst) {
            Add(nameLine_, "the name " + Quoted(name_) + " equals the name on line " + std::to_string(first->second) +
                               " without regard to case: only that material can be picked");
        }
    }

    std::vector<Finding>& findings_;
    bool open_ = false;
    std::size_t activeLine_ = 0;
    std::int32_t id_ = 0;
    std::vector<Key> keys_;  // of the open material
    std::string joined_;
    bool named_ = false;
    std::string name_;
    std::size_t nameLine_ = 0;
    std::unordered_map<std::int32_t, std::size_t> firstWithId_;
    std::unordered_map<std::string, std::size_t> firstWithName_;
};

// The settings file, line by line, as LoadSettings reads it into the
// materials that the define file holds.
class SettingsCheck {
public:
    SettingsCheck(std::vector<Finding>& findings, const FlatIndex& ids)
        : findings_(findings), ids_(ids)
    {
    }

    // False when the loader refuses the line and reads no further.
    bool Line(std::size_t number, const TokenViews& tokens)
    {
        if (IsHeader(tokens))
            return true;
        if (const std::optional<std::string> ignored = IgnoredLine(tokens, kSettingsPrefix)) {
            Add(number, *ignored, 1);
            return true;
        }
        const std::string_view key = tokens[0].substr(kSettingsPrefix.size());
        if (EqualsNoCase(key, "createCell")) {
            if (tokens.size() < 3) {
                Add(number,
                    "the loader refuses the line: ERROR! not enough arguments (3) on .createCell setting");
                return false;
            }
            OpenCell(number, tokens);
        } else if (orphan_) {
            ++orphan_->droppedLines;
        } else if (!cellOpen_) {
            Add(number, "property before the first createCell line" + std::string(kDropped), 1);
        }
        return true;
    }

    void Finish() { EndOrphan(); }

private:
    // A save writes the header lines again, so the file's own are kept.
    bool IsHeader(const TokenViews& tokens)
    {
        static const TokenViews kHeader[] = {{"Run", "ImpactSounds.con"}, {"Run", "MaterialManagerdefine.con"}};
        const bool header = linesSeen_ < std::size(kHeader) && tokens == kHeader[linesSeen_];
        ++linesSeen_;
        return header;
    }

    void Add(std::size_t line, std::string what, std::size_t dropped = 0)
    {
        findings_.push_back({kSettingsFileName, line, std::move(what), dropped});
    }

    void OpenCell(std::size_t number, const TokenViews& tokens)
    {
        EndOrphan();
        const std::int32_t owner = ParseId(tokens[1]);
        const std::int32_t partner = ParseId(tokens[2]);
        cellOpen_ = ids_.Find(IdKey(owner)) != nullptr;
        if (!cellOpen_) {
            orphan_ = Finding{kSettingsFileName, number, "", 1};
            orphanOwner_ = owner;
            return;
        }
        if (const std::uint32_t first = FirstLineOfCell(owner, partner, number)) {
            Add(number, "another createCell for ids " + std::to_string(owner) + " and " + std::to_string(partner) +
                            ": a save moves this cell's lines into the cell of line " + std::to_string(first));
            return;
        }
        if (tokens.size() > 3)
            Add(number, "words after the two ids: a save drops them");
        if (!ids_.Find(IdKey(partner)))
            Add(number, "the cell's partner id " + std::to_string(partner) + " names no material");
    }

    // The line that opened the cell for `owner` and `partner`, or 0 when
    // none did: then the cell is noted as opened on line `number`.
    std::uint32_t FirstLineOfCell(std::int32_t owner, std::int32_t partner, std::size_t number)
    {
        const std::uint32_t* index = owners_.Find(IdKey(owner));
        if (!index) {
            owners_.InsertFirst(IdKey(owner), static_cast<std::uint32_t>(partners_.size()));
            index = owners_.Find(IdKey(owner));
            partners_.emplace_back();
        }
        FlatIndex& partners = partners_[*index];
        if (const std::uint32_t* first = partners.Find(IdKey(partner)))
            return *first;
        partners.InsertFirst(IdKey(partner), static_cast<std::uint32_t>(number));
        return 0;
    }

    // The lines of a cell whose owner is missing end at the next createCell.
    void EndOrphan()
    {
        if (!orphan_)
            return;
        const std::size_t count = orphan_->droppedLines;
        orphan_->what = "the cell's owner id " + std::to_string(orphanOwner_) +
                        " names no material: a save drops the cell's " + std::to_string(count) +
                        (count == 1 ? " line" : " lines");
        findings_.push_back(std::move(*orphan_));
        orphan_.reset();
    }

    std::vector<Finding>& findings_;
    const FlatIndex& ids_;
    std::size_t linesSeen_ = 0;
    bool cellOpen_ = false;
    std::optional<Finding> orphan_;  // the open cell, when its owner is missing
    std::int32_t orphanOwner_ = 0;
    // The first line of each cell opened, by partner id, per owner id.
    FlatIndex owners_;
    std::vector<FlatIndex> partners_;
};


std::vector<Finding> CheckFiles(const std::filesystem::path& folder, ScriptLineReader::LineNumbers numbers)
{
    std::vector<Finding> findings;
    DefineCheck define(findings);
    std::optional<Finding> stopped = ReadLines(folder, kDefineFileName, numbers, [&define](std::size_t number, const TokenViews& tokens) {
        define.Line(number, tokens);
        return true;
    });
    const FlatIndex ids = define.Finish();
    if (stopped) {
        findings.push_back(std::move(*stopped));
        findings.push_back({kSettingsFileName, 0, "not checked, as the define file cannot be loaded", 0});
    } else {
        SettingsCheck settings(findings, ids);
        stopped = ReadLines(folder, kSettingsFileName, numbers, [&settings](std::size_t number, const TokenViews& tokens) {
            return settings.Line(number, tokens);
        });
        settings.Finish();
        if (stopped)
            findings.push_back(std::move(*stopped));
    }
    // By file, then by line; what concerns a whole file comes after its lines.
    const auto order = [](const Finding& finding) {
        return std::pair(finding.file != kDefineFileName, finding.line == 0 ? SIZE_MAX : finding.line);
    };
    std::stable_sort(findings.begin(), findings.end(),
                     [&order](const Finding& a, const Finding& b) { return order(a) < order(b); });
    return findings;
}

}  // namespace

std::vector<Finding> CheckFiles(const std::filesystem::path& folder)
{
    return CheckFiles(folder, ScriptLineReader::LineNumbers::On);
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
