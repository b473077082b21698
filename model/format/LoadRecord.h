#pragma once

#include "model/format/LoadObserver.h"
#include "model/table/Material.h"
#include "script/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kestrin {

// Lines of a file that a load took alike, one after the other with no blank
// line between them: header lines; kept lines that went to the next places
// of the table (the next properties of one list, or on into the next new
// cells of the same material); lines of cells whose owner is missing; or a
// single line of any other kind.
struct LineRun {
    std::size_t number = 0;  // of its first line in the file, counting from 1
    std::size_t offset = 0;  // where its first line begins in the file
    std::size_t lines = 0;
    LineOutcome outcome = LineOutcome::LoneWord;  // its first line's
    // Where its first line went; for KeyAgain, the property that took its value.
    LineTarget target;
    std::size_t lastCell = LineTarget::kNone;      // where its last line went
    std::size_t lastProperty = LineTarget::kNone;
};

// A load observer (see LoadObserver.h) that keeps what the load did with the
// lines of one file as runs: one for the lines a save writes back in their
// order, a run for each line only where the load did something else. It
// holds the file's bytes, which the runs' lines are read from again.
class LoadRecord {
public:
    static constexpr bool kReadsInOrder = false;
    // Its lines cost more each than the plain load's, so the first part is
    // smaller (check 147 against 155 ms on the large set).
    static constexpr std::uint32_t kFirstPartPercent = 30;

    // `materials` is the table the load fills; `settingsFile` whether the
    // file is a settings file (else a define file).
    LoadRecord(const std::vector<Material>& materials, bool settingsFile)
        : materials_(materials), settingsFile_(settingsFile)
    {
    }

    void Start(const ScriptLineReader& reader);
    void Line(std::string_view line, LineOutcome outcome, const LineTarget& target, std::string_view key);
    void Lines(std::string_view lines, std::uint32_t count, LineOutcome outcome, const LineTarget& target);
    void Failed(const ScriptLineReader& reader);

    const std::vector<LineRun>& runs() const { return runs_; }
    // The file's bytes as loaded.
    std::string_view bytes() const;
    // After a failed load: whether the reader read every line it gave and then failed.
    bool readerFailed() const { return readerFailed_; }
    // After a failed load: whether the reader refused a line (rather than the file).
    bool refusedLine() const { return refusedLine_; }
    // The number of the createCell line without ids that ended the load, or 0.
    std::size_t cellWithoutIdsLine() const { return cellWithoutIdsLine_; }
    // After a refused line: the number of the last line the load took
    // before it, or 0 when it took none.
    std::size_t LastLineBeforeRefusal() const;

private:
    std::size_t NumberAt(const char* lineStart);
    void Add(std::size_t number, const char* start, std::size_t lines, LineOutcome outcome, const LineTarget& target);
    bool Continues(const LineRun& run, std::size_t number, LineOutcome outcome, const LineTarget& target) const;

    const std::vector<Material>& materials_;
    bool settingsFile_;
    std::shared_ptr<const FileBytes> file_;
    std::vector<LineRun> runs_;
    const char* countedTo_ = nullptr;  // line ends are counted up to here
    std::size_t number_ = 1;           // of the line that ends at countedTo_, or after a block begins there
    bool readerFailed_ = false;
    bool refusedLine_ = false;
    std::size_t cellWithoutIdsLine_ = 0;
};

// Walks the lines of a run (or any lines of a file) from `offset` on, as
// the reader cuts them.
class FileLines {
public:
    FileLines(std::string_view file, std::size_t offset);
    // The next line; empty when none is left.
    std::string_view Next();

private:
    const unsigned char* scan_;
    const unsigned char* end_;
};

}  // namespace kestrin
