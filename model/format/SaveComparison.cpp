/*
 * Checks a save against the loaded file while the writers produce it, in two ways at once. Every
 * piece is compared by position with the file's bytes, and built text is also cut into lines, each
 * held against the loaded line placed at the same output number. Kept runs only advance that
 * number and leave their range for LayoutDiffers, which reads the file between those ranges once
 * writing is done.
 */
#include "model/format/SaveComparison.h"

#include "model/table/MaterialFileFormat.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

namespace {

// Whether the bytes from `from` to `to` of `file` hold a line end other
// than CR LF or blanks at a line's start; `lineStart` carries on from one
// stretch to the next.
bool OtherLayoutIn(std::string_view file, std::size_t from, std::size_t to, bool& lineStart)
{
    for (std::size_t i = from; i < to; ++i) {
        const char c = file[i];
        if (c == '\n' || (c == '\r' && (i + 1 == file.size() || file[i + 1] != '\n')))
            return true;
        if (lineStart && (c == ' ' || c == '\t'))
            return true;
        lineStart = c == '\r';
        // Steps over the LF of a CR LF pair, so the test above meets an LF only when no CR
        // precedes it.
        i += lineStart ? 1 : 0;
    }
    return false;
}

}  // namespace

void SaveComparison::CompareBytes(std::string_view piece)
{
    if (same_) {
        // A kept run at its own place in the file is equal without reading it.
        same_ = position_ + piece.size() <= file_.size() &&
                (piece.data() == file_.data() + position_ ||
                 std::memcmp(piece.data(), file_.data() + position_, piece.size()) == 0);
    }
    position_ += piece.size();
}

void SaveComparison::Write(std::string_view piece)
{
    CompareBytes(piece);
    while (!piece.empty()) {
        // The search sees this piece alone, so a line may span pieces but its line end must arrive
        // whole in one.
        const std::size_t end = piece.find(kLineEnd);
        if (end == std::string_view::npos) {
            partLine_.append(piece);
            return;
        }
        if (partLine_.empty()) {
            CompareLine(piece.substr(0, end));
        } else {
            partLine_.append(piece.substr(0, end));
            CompareLine(partLine_);
            partLine_.clear();
        }
        piece.remove_prefix(end + kLineEnd.size());
    }
}

void SaveComparison::Write(const KeptRun& run)
{
    CompareBytes(run.bytes);
    // The subtraction needs run.bytes to be a view into file_ itself, not a copy.
    keptRanges_.emplace_back(static_cast<std::size_t>(run.bytes.data() - file_.data()), run.bytes.size());
    output_ += run.lines;
}

void SaveComparison::CompareLine(std::string_view line)
{
    if (line.empty())
        return;
    const std::size_t output = output_++;
    // A run of 3 lines placed at output 10 covers 10 to 12, so output 13 moves past it. The cursor
    // never goes back: placed_ must ascend by output.
    while (cursor_ < placed_.size() && placed_[cursor_].output + runs_[placed_[cursor_].run].lines <= output)
        ++cursor_;
    if (cursor_ == placed_.size() || placed_[cursor_].output > output) {
        added_.push_back({output, std::string(line)});
        return;
    }
    if (LoadedLine(cursor_, output - placed_[cursor_].output) != line)
        changed_.push_back({output, std::string(line)});
}

std::string_view SaveComparison::LoadedLine(std::size_t placedIndex, std::size_t index)
{
    // Walking on from the last line keeps a run's comparison linear; another run or an earlier
    // index starts again at the run's offset.
    if (walkedRun_ != placedIndex || index < walkedIndex_) {
        walkedRun_ = placedIndex;
        walker_ = FileLines(file_, runs_[placed_[placedIndex].run].offset);
        walkedIndex_ = 0;
        walkedLine_ = walker_.Next();
    }
    for (; walkedIndex_ < index; ++walkedIndex_)
        walkedLine_ = walker_.Next();
    return walkedLine_;
}

bool SaveComparison::LayoutDiffers() const
{
    if (file_.starts_with("\xEF\xBB\xBF"))
        return true;
    std::vector<std::pair<std::size_t, std::size_t>> kept = keptRanges_;
    // Kept runs were recorded in the order written, which can differ from file order.
    std::sort(kept.begin(), kept.end());
    bool lineStart = true;
    std::size_t from = 0;
    for (const auto& [offset, size] : kept) {
        if (OtherLayoutIn(file_, from, offset, lineStart))
            return true;
        lineStart = true;  // a kept run ends in CR LF
        from = offset + size;
    }
    return OtherLayoutIn(file_, from, file_.size(), lineStart) || !lineStart;
}

}  // namespace kestrin
