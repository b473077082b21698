#pragma once

#include "model/format/LoadObserver.h"
#include "model/table/Material.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// One line of a file as a load took it.
struct RecordedLine {
    std::size_t number = 0;  // in the file, counting from 1
    LineOutcome outcome = LineOutcome::LoneWord;
    // Where the load put it; for KeyAgain, the property that took its value.
    LineTarget target;
    std::size_t textStart = 0;  // the line's bytes in the record's text
    std::size_t textSize = 0;
};

// A load observer (see LoadObserver.h) that keeps, for every line of one
// file, what the load did with it and the line's bytes.
class LoadRecord {
public:
    static constexpr ScriptLineReader::LineNumbers kLineNumbers = ScriptLineReader::LineNumbers::On;
    static constexpr bool kRecordsLines = true;

    // `materials` is the table the load fills.
    explicit LoadRecord(const std::vector<Material>& materials) : materials_(materials) {}

    void Line(const ScriptLineReader& reader, LineOutcome outcome, const LineTarget& target, std::string_view key);
    void Failed(const ScriptLineReader& reader);

    const std::vector<RecordedLine>& lines() const { return lines_; }
    std::string_view Text(const RecordedLine& line) const { return std::string_view(text_).substr(line.textStart, line.textSize); }
    // After a failed load: whether the reader read every line it gave and then failed.
    bool readerFailed() const { return readerFailed_; }
    // After a failed load: whether the reader refused a line (rather than the file).
    bool refusedLine() const { return refusedLine_; }

private:
    const std::vector<Material>& materials_;
    std::vector<RecordedLine> lines_;
    std::string text_;  // every line's bytes, one after the other
    bool readerFailed_ = false;
    bool refusedLine_ = false;
};

}  // namespace kestrin
