#include "model/format/LoadRecord.h"

#include "model/table/CaseFold.h"
#include "script/LineLengthLimit.h"

namespace kestrin {

namespace {

// CR LF, LF and a lone CR each end a line, as the reader counts them.
std::size_t CountLineEnds(const char* from, const char* to)
{
    if (to - from == 2 && from[0] == '\r' && from[1] == '\n')
        return 1;
    std::size_t ends = 0;
    for (const char* at = from; at != to; ++at) {
        if (*at == '\n' || (*at == '\r' && (at + 1 == to || at[1] != '\n')))
            ++ends;
    }
    return ends;
}

}  // namespace

void LoadRecord::Start(const ScriptLineReader& reader)
{
    file_ = reader.bytes();
    countedTo_ = bytes().data();
}

std::string_view LoadRecord::bytes() const
{
    if (!file_)
        return {};
    return file_->text();
}

std::size_t LoadRecord::NumberAt(const char* lineStart)
{
    number_ += CountLineEnds(countedTo_, lineStart);
    countedTo_ = lineStart;
    return number_;
}

void LoadRecord::Line(std::string_view line, LineOutcome outcome, const LineTarget& target, std::string_view key)
{
    const std::size_t number = NumberAt(line.data());
    countedTo_ = line.data() + line.size();
    if (outcome == LineOutcome::CellWithoutIds)
        cellWithoutIdsLine_ = number;
    if (outcome != LineOutcome::KeyAgain) {
        Add(number, line.data(), 1, outcome, target);
        return;
    }
    // The first property of the key, whose value the line replaced.
    LineTarget first = target;
    const PropertyList& properties = materials_[target.material].properties;
    for (std::size_t index = 0; index < properties.size() && first.property == LineTarget::kNone; ++index) {
        if (EqualsNoCase(properties[index].key, key))
            first.property = index;
    }
    Add(number, line.data(), 1, outcome, first);
}

void LoadRecord::Lines(std::string_view lines, std::uint32_t count, LineOutcome outcome, const LineTarget& target)
{
    const std::size_t number = NumberAt(lines.data());
    Add(number, lines.data(), count, outcome, target);
    // Past the last line's CR LF: the next line's number is then counted
    // without reading the block's last bytes, which the load never touched
    // (a cache miss a block: check 181 against 210 ms on the large set).
    number_ = number + count;
    countedTo_ = lines.data() + lines.size();
}

bool LoadRecord::Continues(const LineRun& run, std::size_t number, LineOutcome outcome,
                           const LineTarget& target) const
{
    if (number != run.number + run.lines)
        return false;
    if (outcome == LineOutcome::Header || outcome == LineOutcome::MissingOwner)
        return run.outcome == outcome;
    if (IsDropped(outcome) || outcome == LineOutcome::CellWithoutIds || IsDropped(run.outcome) ||
        run.outcome == LineOutcome::Header || run.outcome == LineOutcome::CellWithoutIds ||
        target.material != run.target.material)
        return false;
    // A createCell line that goes into a cell already open elsewhere starts a run of its own.
    if (target.property == 0 && target.cell != LineTarget::kNone)
        return target.cell == run.lastCell + 1;
    return outcome != LineOutcome::OpensCell && target.cell == run.lastCell &&
           target.property == run.lastProperty + 1;
}

void LoadRecord::Add(std::size_t number, const char* start, std::size_t lines, LineOutcome outcome,
                     const LineTarget& target)
{
    const std::size_t lastProperty = target.property == LineTarget::kNone ? target.property
                                                                          : target.property + lines - 1;
    if (!runs_.empty() && Continues(runs_.back(), number, outcome, target)) {
        LineRun& run = runs_.back();
        run.lines += lines;
        run.lastCell = target.cell;
        run.lastProperty = lastProperty;
        return;
    }
    LineRun& run = runs_.emplace_back();
    run.number = number;
    run.offset = static_cast<std::size_t>(start - bytes().data());
    run.lines = lines;
    run.outcome = outcome;
    run.target = target;
    run.lastCell = target.cell;
    run.lastProperty = lastProperty;
}

void LoadRecord::Failed(const ScriptLineReader& reader)
{
    readerFailed_ = true;
    refusedLine_ = reader.refusedLine();
}

std::size_t LoadRecord::LastLineBeforeRefusal() const
{
    // Reading in order, the load takes every line up to the refused one,
    // or up to a createCell line without ids, which ends it.
    const std::string_view file = bytes();
    FileLines lines(file, 0);
    std::size_t index = 0;
    std::size_t last = 0;
    const char* countedTo = file.data();
    std::size_t number = 1;
    TokenViews tokens;
    for (std::string_view line = lines.Next(); !line.empty(); line = lines.Next(), ++index) {
        if (line.size() >= kLineLengthLimit)
            break;
        number += CountLineEnds(countedTo, line.data());
        countedTo = line.data() + line.size();
        last = number;
        if (settingsFile_) {
            tokens.clear();
            CutTokens(line, tokens);
            if (ClassifySettingsLine(tokens, index).outcome == LineOutcome::CellWithoutIds)
                break;
        }
    }
    return last;
}

FileLines::FileLines(std::string_view file, std::size_t offset)
    : scan_(reinterpret_cast<const unsigned char*>(file.data()) + offset),
      end_(reinterpret_cast<const unsigned char*>(file.data()) + file.size())
{
}

std::string_view FileLines::Next()
{
    const unsigned char* start = nullptr;
    bool tab = false;
    const std::size_t length = NextLine(scan_, end_, start, tab);
    return length == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(start), length);
}

}  // namespace kestrin
