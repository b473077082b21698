/*
 * Writes a history entry as lines of text and reads such text back strictly. The parser takes the
 * lines off the front in the order the writer puts them, so a missing, extra or misplaced line
 * fails the whole record. The helpers accept an optional line, which lets a failed Take pass
 * straight through as a failed parse.
 */
#include "model/save/HistoryRecord.h"

#include "model/save/RecordFields.h"


namespace kestrin {

namespace {

// The text as one line of the record.
std::string OneLine(std::string_view text)
{
    // The cut counts bytes, and each line end is then replaced by one blank, so the result stays
    // within the limit that ParseText checks.
    std::string line(text.substr(0, kHistoryRecordTextLimit));
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

std::string StateLine(const char* key, const ContentFingerprint& state)
{
    return std::string(key) + " " + std::to_string(state.size) + " " + HashText(state.hash) + "\n";
}

// Reads the record's lines from the front, each proven as it is taken.
class RecordLines {
public:
    explicit RecordLines(std::string_view bytes) : rest_(bytes) {}

    bool atEnd() const { return rest_.empty(); }

    // The value of the next line when it is "`key` value\n"; nullopt otherwise.
    std::optional<std::string_view> Take(std::string_view key)
    {
        const std::size_t end = rest_.find('\n');
        // The test of `end` against the key's length comes before the index, which keeps the index
        // in range. For key "time", "time 5\n" has its end at 6 and gives "5", while "time\n" has
        // its end at 4 and is refused.
        if (end == std::string_view::npos || !rest_.starts_with(key) || end <= key.size() || rest_[key.size()] != ' ')
            return std::nullopt;
        const std::string_view value = rest_.substr(key.size() + 1, end - key.size() - 1);
        rest_.remove_prefix(end + 1);
        return value;
    }

private:
    // A view into the caller's bytes, as are the values Take returns: those bytes must outlive
    // both.
    std::string_view rest_;
};

bool ParseState(std::optional<std::string_view> line, ContentFingerprint& state)
{
    if (!line)
        return false;
    const std::size_t blank = line->find(' ');
    return blank != std::string_view::npos && ParseDecimal(line->substr(0, blank), state.size) &&
           ParseHashText(line->substr(blank + 1), state.hash);
}

bool ParseText(std::optional<std::string_view> line, std::string& text)
{
    // Take has already split at '\n', so '\r' is the one line end left to refuse; the writer turns
    // both into blanks.
    if (!line || line->size() > kHistoryRecordTextLimit || line->find('\r') != std::string_view::npos)
        return false;
    text = *line;
    return true;
}

}  // namespace

std::string HistoryRecordText(const HistoryEntry& entry)
{
    return "time " + std::to_string(entry.time) + "\n" + "program " + OneLine(entry.program) + "\n" + "operation " +
           OneLine(entry.operation) + "\n" + StateLine("define-before", entry.defineBefore) +
           StateLine("settings-before", entry.settingsBefore) + StateLine("define-after", entry.defineAfter) +
           StateLine("settings-after", entry.settingsAfter);
}

std::optional<HistoryEntry> ParseHistoryRecord(std::string_view bytes)
{
    // Two texts of at most 1024 bytes leave 2048 bytes for the keys, numbers and hashes.
    if (bytes.size() > kHistoryRecordSizeLimit)
        return std::nullopt;
    RecordLines lines(bytes);
    HistoryEntry entry;
    const std::optional<std::string_view> time = lines.Take("time");
    // && runs from left to right, which matters because each Take consumes a line. atEnd comes
    // last and refuses anything after the final line.
    const bool read = time && ParseDecimal(*time, entry.time) && ParseText(lines.Take("program"), entry.program) &&
                      ParseText(lines.Take("operation"), entry.operation) &&
                      ParseState(lines.Take("define-before"), entry.defineBefore) &&
                      ParseState(lines.Take("settings-before"), entry.settingsBefore) &&
                      ParseState(lines.Take("define-after"), entry.defineAfter) &&
                      ParseState(lines.Take("settings-after"), entry.settingsAfter) && lines.atEnd();
    if (!read)
        return std::nullopt;
    return entry;
}

}  // namespace kestrin
