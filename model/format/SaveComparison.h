#pragma once

#include "model/disk/KeptRun.h"
#include "model/format/LoadRecord.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrin {

// A run of loaded lines that a save writes again, at the line `output` of
// the saved file (counting its non-blank lines from 0).
struct PlacedRun {
    std::size_t output = 0;
    std::size_t run = 0;  // in the runs it was placed from
};

// A line that a save writes otherwise than the file holds it, or that no
// line of the file gave.
struct WrittenLine {
    std::size_t output = 0;
    std::string text;  // without its line end
};

// A file for the writers (see MaterialFileContents.h) that compares what a
// save writes with the file as loaded, as it is written, instead of keeping
// it: each line the writer builds with the loaded line that a save writes
// there, and the whole with the file's bytes. A kept run is the file's own
// lines, written where the runs place them: it needs no comparison of lines.
class SaveComparison {
public:
    // `file` is the loaded file and `placed` the kept runs of `runs` in the
    // order a save writes them; all three must outlive the comparison.
    SaveComparison(std::string_view file, const std::vector<LineRun>& runs, const std::vector<PlacedRun>& placed)
        : file_(file), runs_(runs), placed_(placed)
    {
    }

    void Write(std::string_view piece);
    void Write(const KeptRun& run);

    // After the writer: whether it wrote the file's bytes exactly.
    bool same() const { return same_ && position_ == file_.size(); }
    // The built lines that differ from the file's line a save writes there, by output.
    const std::vector<WrittenLine>& changed() const { return changed_; }
    // The lines that no line of the file gave, by output.
    const std::vector<WrittenLine>& added() const { return added_; }
    // Whether the file lays out its lines otherwise than a save does: a
    // byte-order mark, a line end other than CR LF, blanks before a line or
    // on a line of their own, a last line without its end. The kept runs,
    // which a save writes as they stand, are not read again.
    bool LayoutDiffers() const;

private:
    void CompareBytes(std::string_view piece);
    void CompareLine(std::string_view line);
    std::string_view LoadedLine(std::size_t placedIndex, std::size_t index);

    std::string_view file_;
    const std::vector<LineRun>& runs_;
    const std::vector<PlacedRun>& placed_;
    bool same_ = true;
    std::size_t position_ = 0;  // bytes written so far
    std::size_t output_ = 0;    // non-blank lines written so far
    std::string partLine_;      // a line whose end is still to come
    std::vector<std::pair<std::size_t, std::size_t>> keptRanges_;  // offset and size in the file
    std::vector<WrittenLine> changed_;
    std::vector<WrittenLine> added_;
    // The placed run whose lines are being compared, and the line reached in it.
    std::size_t cursor_ = 0;
    std::size_t walkedRun_ = static_cast<std::size_t>(-1);
    std::size_t walkedIndex_ = 0;
    std::string_view walkedLine_;
    FileLines walker_{{}, 0};
};

}  // namespace kestrin
