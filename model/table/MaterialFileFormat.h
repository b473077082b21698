#pragma once

// The format of the two material files in one place: the line prefixes, the
// settings file's header, what a load does with a line and how a save
// writes one. The loaders, the writers, `check` and `show` all use it.

#include "model/table/CaseFold.h"
#include "script/ScriptReader.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrin {

// What every property line of the two files begins with.
inline constexpr std::string_view kDefineLinePrefix = "Material.";
inline constexpr std::string_view kSettingsLinePrefix = "MaterialManager.";

// The key of the define file's line that opens a material (its value holds
// the id), the key whose first value a save writes between double quotes,
// and the key of the settings file's line that opens a cell.
inline constexpr std::string_view kOpenMaterialKey = "active";
inline constexpr std::string_view kQuotedKey = "name";
inline constexpr std::string_view kOpenCellKey = "createCell";

// Every line a save writes ends so.
inline constexpr std::string_view kLineEnd = "\r\n";

// The settings file's first lines, which a save writes before the cells: a
// load passes over them when they stand first, and takes nothing from them.
inline constexpr std::array<std::string_view, 2> kSettingsHeaderLines = {"Run ImpactSounds.con",
                                                                         "Run MaterialManagerdefine.con"};
inline constexpr std::string_view kSettingsHeader =
    "Run ImpactSounds.con\r\n"
    "Run MaterialManagerdefine.con\r\n"
    "\r\n";

// What a load does with one line of either file.
enum class LineOutcome : std::uint8_t {
    Header,            // one of the settings file's header lines, in its place
    LoneWord,          // dropped: one word alone, not a property
    OtherCommand,      // dropped: not a property of the file's kind (a comment or another command)
    BeforeFirstBlock,  // dropped: a property before the first material or cell
    MissingOwner,      // dropped: a line of a cell whose owner id names no material, its createCell included
    OpensMaterial,     // the "active" line: a new material, whose first property it is
    OpensCell,         // a createCell line: a property of the owner's first cell for the partner, new or found
    Property,          // a property of the open material or cell
    KeyAgain,          // dropped: a key the open material holds already; the first takes its value
    CellWithoutIds,    // a createCell without two ids: the load fails
};

// A line as it stands alone, before the load's state decides what it does.
struct LineForm {
    LineOutcome outcome;   // Header, LoneWord, OtherCommand, OpensMaterial, OpensCell, Property or CellWithoutIds
    std::string_view key;  // of a property line, without the prefix
};

// A define file's line.
inline LineForm ClassifyDefineLine(const TokenViews& tokens)
{
    if (tokens.size() < 2)
        return {LineOutcome::LoneWord, {}};
    if (!StartsWithNoCase(tokens[0], kDefineLinePrefix))
        return {LineOutcome::OtherCommand, {}};
    const std::string_view key = tokens[0].substr(kDefineLinePrefix.size());
    return {EqualsNoCase(key, kOpenMaterialKey) ? LineOutcome::OpensMaterial : LineOutcome::Property, key};
}

// A settings file's line; `lineIndex` counts its non-blank lines from 0.
inline LineForm ClassifySettingsLine(const TokenViews& tokens, std::size_t lineIndex)
{
    if (lineIndex < kSettingsHeaderLines.size() && tokens.size() == 2) {
        const std::string_view header = kSettingsHeaderLines[lineIndex];
        const std::size_t blank = header.find(' ');
        if (tokens[0] == header.substr(0, blank) && tokens[1] == header.substr(blank + 1))
            return {LineOutcome::Header, {}};
    }
    if (tokens.size() < 2)
        return {LineOutcome::LoneWord, {}};
    if (!StartsWithNoCase(tokens[0], kSettingsLinePrefix))
        return {LineOutcome::OtherCommand, {}};
    const std::string_view key = tokens[0].substr(kSettingsLinePrefix.size());
    if (!EqualsNoCase(key, kOpenCellKey))
        return {LineOutcome::Property, key};
    return {tokens.size() < 3 ? LineOutcome::CellWithoutIds : LineOutcome::OpensCell, key};
}

// A settings file's property line that stands just as a save writes it, read
// without cutting it into tokens: the prefix in its own case, a key (even
// empty), one blank and a value with no tab and no blank at its end, as most
// lines of a settings file are (`hasTab`: whether the line holds a tab, as
// the reader found it). Gives the key and value that ClassifySettingsLine
// and JoinedTokens give; false for any other line (createCell lines included).
inline bool SplitSettingsLineAsSaved(std::string_view line, bool hasTab, std::string_view& key,
                                     std::string_view& value)
{
    constexpr std::size_t kPrefix = kSettingsLinePrefix.size();
    if (hasTab || line.size() < kPrefix + 2 || line.back() == ' ' || line.compare(0, kPrefix, kSettingsLinePrefix) != 0)
        return false;
    // Keys are short: a plain loop finds the blank after one sooner than memchr.
    std::size_t blank = kPrefix;
    while (blank < line.size() && line[blank] != ' ')
        ++blank;
    if (blank == line.size())
        return false;
    key = line.substr(kPrefix, blank - kPrefix);
    value = line.substr(blank + 1);
    return !EqualsNoCase(key, kOpenCellKey);
}

// Whether a load of a line with this outcome keeps nothing of it.
constexpr bool IsDropped(LineOutcome outcome)
{
    return outcome == LineOutcome::LoneWord || outcome == LineOutcome::OtherCommand ||
           outcome == LineOutcome::BeforeFirstBlock || outcome == LineOutcome::MissingOwner ||
           outcome == LineOutcome::KeyAgain;
}

// Whether `line` is exactly "<prefix><key> <value>", as AppendPropertyLine
// writes it (unquoted), with `value` a view of its end.
inline bool IsLineAsSaved(std::string_view line, std::string_view prefix, std::string_view key, std::string_view value)
{
    const std::size_t head = prefix.size() + key.size() + 1;
    return !value.empty() && line.size() == head + value.size() && value.data() == line.data() + head &&
           line.substr(0, prefix.size()) == prefix && line.substr(prefix.size(), key.size()) == key &&
           line[head - 1] == ' ';
}

// Appends the line "<prefix><key> <value>" and `lineEnd`, the value between
// double quotes when `quoted`; returns the line's length without its end.
inline std::size_t AppendPropertyLine(std::string& out, std::string_view prefix, std::string_view key,
                                      std::string_view value, bool quoted, std::string_view lineEnd = kLineEnd)
{
    // One resize and plain copies: this runs once per line of a file.
    const std::size_t start = out.size();
    const std::size_t length = prefix.size() + key.size() + value.size() + (quoted ? 3 : 1);
    out.resize(start + length + lineEnd.size());
    char* next = out.data() + start;
    const auto put = [&next](std::string_view text) {
        if (!text.empty())
            std::memcpy(next, text.data(), text.size());
        next += text.size();
    };
    put(prefix);
    put(key);
    *next++ = ' ';
    if (quoted)
        *next++ = '"';
    put(value);
    if (quoted)
        *next++ = '"';
    put(lineEnd);
    return length;
}

// The value of a cell's createCell as a save writes it: "<owner id> <partner id>".
class CellIds {
public:
    CellIds(std::int32_t ownerId, std::int32_t partnerId)
    {
        char* end = std::to_chars(bytes_, bytes_ + sizeof bytes_, ownerId).ptr;
        *end++ = ' ';
        size_ = static_cast<std::size_t>(std::to_chars(end, bytes_ + sizeof bytes_, partnerId).ptr - bytes_);
    }
    std::string_view text() const { return {bytes_, size_}; }

private:
    char bytes_[24];  // two 32-bit numbers with signs and a blank
    std::size_t size_ = 0;
};

// Appends the define file's lines of `properties` as a save writes them: the
// value of the first key kQuotedKey between double quotes. Returns the
// length of the longest line without its end (0 for an empty list).
template <typename Properties>
std::size_t AppendDefineLines(std::string& out, const Properties& properties, std::string_view indent = {},
                              std::string_view lineEnd = kLineEnd)
{
    std::size_t longest = 0;
    bool quotedSeen = false;
    for (const auto property : properties) {
        const bool quoted = !quotedSeen && EqualsNoCase(property.key, kQuotedKey);
        quotedSeen = quotedSeen || quoted;
        if (!indent.empty())
            out.append(indent);
        const std::size_t length =
            AppendPropertyLine(out, kDefineLinePrefix, property.key, property.value, quoted, lineEnd);
        longest = length > longest ? length : longest;
    }
    return longest;
}

// Appends the settings file's lines of a cell's `properties` as a save
// writes them: the first createCell holds `ids`, and a list without one
// gets one at the end. Returns the length of the longest line without its end.
template <typename Properties>
std::size_t AppendCellLines(std::string& out, const Properties& properties, const CellIds& ids,
                            std::string_view indent = {}, std::string_view lineEnd = kLineEnd)
{
    std::size_t longest = 0;
    bool idsWritten = false;
    const auto append = [&](std::string_view key, std::string_view value) {
        if (!indent.empty())
            out.append(indent);
        const std::size_t length = AppendPropertyLine(out, kSettingsLinePrefix, key, value, false, lineEnd);
        longest = length > longest ? length : longest;
    };
    for (const auto property : properties) {
        const bool rewritten = !idsWritten && EqualsNoCase(property.key, kOpenCellKey);
        idsWritten = idsWritten || rewritten;
        append(property.key, rewritten ? ids.text() : property.value);
    }
    if (!idsWritten)
        append(kOpenCellKey, ids.text());
    return longest;
}

}  // namespace kestrin
