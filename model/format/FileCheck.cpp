/*
 * Loads the define and settings files and lists, as findings, how each differs from what a save
 * would write after that load. A load fills a LoadRecord with runs of source lines; FileComparison
 * gives the kept runs their places in the saved order, and the ordinary writers then write into a
 * SaveComparison, which supplies the changed and added lines. The define file has to be loaded and
 * checked first, because the settings are loaded into the same database. A refused load becomes a
 * finding of its own, and the findings are sorted by file and line at the end.
 */
#include "model/format/FileCheck.h"

#include "model/table/CaseFold.h"
#include "model/format/LoadRecord.h"
#include "model/table/MaterialDatabase.h"
#include "model/format/MaterialFileContents.h"
#include "model/table/MaterialFileFormat.h"
#include "model/disk/FolderFilePath.h"
#include "model/table/ParseId.h"
#include "model/format/Quoted.h"
#include "model/format/SaveComparison.h"
#include "model/table/StorableName.h"
#include "script/Diagnostics.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kestrin {

namespace {

// Marks a missing number: the cell of a define line, or the rank of a run that a save does not
// write.
constexpr std::size_t kNone = LineTarget::kNone;
constexpr std::string_view kDropped = ": a save drops the line";

std::string LinesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The first line of the reader's or loader's messages, without its end.
std::string FirstMessageLine(std::string_view messages)
{
    // Without a line end the search gives npos, and substr then takes the whole text.
    return std::string(messages.substr(0, messages.find_first_of("\r\n")));
}

// The finding for a file that a load refused, from what the load printed.
Finding LoadFailure(const char* file, const LoadRecord& record, const std::string& messages)
{
    // The loader prints this error after whatever the reader reported, so messages that start with
    // it hold nothing from the reader.
    const bool readerSpoke = !messages.starts_with(" ERROR! Unable to parse file:");
    if (!record.readerFailed() && record.cellWithoutIdsLine() != 0)
        return {file, record.cellWithoutIdsLine(), "the loader refuses the line: " + FirstMessageLine(messages), 0};
    if (!record.readerFailed() && !readerSpoke)
        return {file, 0, "cannot be opened (missing, or not a regular file)", 0};
    if (record.refusedLine()) {
        const std::size_t last = record.LastLineBeforeRefusal();
        const std::string where = last == 0 ? "the first line" : "the next line after line " + std::to_string(last);
        return {file, 0, "the reader refuses " + where + ": " + FirstMessageLine(messages), 0};
    }
    return {file, 0, "cannot be read: " + FirstMessageLine(messages), 0};
}

// The lists of a table in the order a save writes them: each material's
// properties (the define file), or every cell's (the settings file).
struct SavedLists {
    std::vector<std::size_t> starts;          // by list: the saved line of its first property
    std::vector<std::size_t> firstCellLists;  // by material: its first cell's list (settings only)
};

SavedLists DefineLists(const std::vector<Material>& materials)
{
    SavedLists lists;
    std::size_t line = 0;
    for (const Material& material : materials) {
        lists.starts.push_back(line);
        line += material.properties.size();
    }
    return lists;
}

// Cells of all materials share one numbering, which starts after the header. With H header lines,
// a material with cells of 2 and 3 properties, one without cells and one with a single cell give
// starts H, H+2 and H+5, and first lists 0, 2 and 2. A material without cells thus has the same
// first list as the next one, and no cell may be looked up through it.
SavedLists SettingsLists(const std::vector<Material>& materials)
{
    SavedLists lists;
    std::size_t line = kSettingsHeaderLines.size();
    for (const Material& material : materials) {
        lists.firstCellLists.push_back(lists.starts.size());
        for (const MaterialCell& cell : material.cells) {
            lists.starts.push_back(line);
            line += cell.properties.size();
        }
    }
    return lists;
}

// One file compared with what a save writes for it, run by run.
class FileComparison {
public:
    // `listSizes` gives the number of properties of each list, as SavedLists numbers them.
    FileComparison(const char* file, std::string_view prefix, const LoadRecord& record, SavedLists lists,
                   std::vector<std::size_t> listSizes, std::vector<Finding>& findings)
        : file_(file), prefix_(prefix), bytes_(record.bytes()), lists_(std::move(lists)),
          listSizes_(std::move(listSizes)), findings_(findings)
    {
        // Runs last, as placing needs the bytes, lists and sizes set above. `bytes_` is a view, so
        // the text it covers has to outlive this object.
        PlaceRuns(record.runs());
    }

    // These may be more than the record's runs, as PlaceRuns can split some. The indices in
    // `placed()` refer to this list, so the two must be handed on together.
    const std::vector<LineRun>& runs() const { return runs_; }
    const std::vector<PlacedRun>& placed() const { return placed_; }

    // The source line that the saved line of `list`'s property came from, or 0.
    std::size_t SourceLine(std::size_t list, std::size_t property) const
    {
        const std::size_t output = lists_.starts[list] + property;
        auto after = std::upper_bound(placed_.begin(), placed_.end(), output,
                                      [](std::size_t o, const PlacedRun& p) { return o < p.output; });
        if (after == placed_.begin())
            return 0;
        const PlacedRun& at = *(after - 1);
        const LineRun& run = runs_[at.run];
        return output < at.output + run.lines ? run.number + (output - at.output) : 0;
    }
    // Another finding tells why the saved line of `list`'s property differs.
    void Explain(std::size_t list, std::size_t property) { explained_.insert(lists_.starts[list] + property); }
    void Add(std::size_t line, std::string what, std::size_t dropped = 0)
    {
        findings_.push_back({file_, line, std::move(what), dropped});
    }

    // Every dropped, changed, moved and added line, then the whole file,
    // from what a save wrote into `saved`.
    void Compare(const std::string& openerName, const SaveComparison& saved)
    {
        const std::size_t before = findings_.size();
        // A cell without an owner is gathered here until its last line is known, since its finding
        // ends with the number of lines and may span several runs.
        std::optional<Finding> orphanCell;
        const auto endOrphanCell = [&] {
            if (orphanCell) {
                orphanCell->what += LinesText(orphanCell->droppedLines);
                findings_.push_back(std::move(*orphanCell));
                // Moving the finding out leaves the optional engaged; without the reset the next
                // call would add it a second time.
                orphanCell.reset();
            }
        };
        // The runs must be visited in file order: AddMovedLines compares each with those reached
        // before it.
        for (std::size_t index = 0; index < runs_.size(); ++index) {
            const LineRun& run = runs_[index];
            if (run.outcome == LineOutcome::MissingOwner) {
                // One run can hold several ownerless cells, so its lines are walked one by one and
                // each opening line starts a new finding.
                FileLines lines(bytes_, run.offset);
                for (std::size_t i = 0; i < run.lines; ++i) {
                    const std::string_view text = lines.Next();
                    if (OpensCell(text)) {
                        endOrphanCell();
                        orphanCell = Finding{file_, run.number + i,
                                             "the cell's owner id " + std::to_string(ParseId(Token(text, 1))) +
                                                 " names no material: a save drops the cell's ",
                                             0};
                    }
                    // Counts the opening line as well, which has just set the count to 0. Lines
                    // that continue a cell from an earlier run are added to that cell.
                    if (orphanCell)
                        ++orphanCell->droppedLines;
                }
                continue;
            }
            // A line dropped for what it is (a comment) has its own finding;
            // the orphan cell's lines after it are still the cell's.
            if (IsDropped(run.outcome)) {
                Add(run.number, DropReason(run, FileLines(bytes_, run.offset).Next(), openerName), 1);
                continue;
            }
            // A kept line ends the ownerless cell, so later dropped lines are not added to it.
            // From here on the run has a rank, which both calls below use as an index.
            endOrphanCell();
            AddChangedLines(index, saved.changed());
            AddMovedLines(index);
        }
        endOrphanCell();
        // Comes after the loop because a line that a save adds belongs to no run.
        AddAddedLines(saved.added());
        if (saved.same())
            return;
        if (findings_.size() == before || saved.LayoutDiffers()) {
            Add(0, "line ends, blank lines, blanks before lines or a byte-order mark differ from what a save "
                   "writes (each line ends in CR LF)");
        }
    }

private:
    // The number of the list, in table order, that a kept line went to.
    std::size_t ListOf(std::size_t material, std::size_t cell) const
    {
        // Define lines have no cell, and their list number is the material's index. For settings,
        // cell 2 of a material whose first list is 5 is list 7.
        return cell == kNone ? material : lists_.firstCellLists[material] + cell;
    }
    std::size_t OutputOf(const LineRun& run, std::size_t headerLines) const
    {
        // Header lines take the first saved lines in the order they were read, so their place is
        // the number of header lines placed so far.
        if (run.outcome == LineOutcome::Header)
            return headerLines;
        return lists_.starts[ListOf(run.target.material, run.target.cell)] + run.target.property;
    }
    // By list: the properties at which a createCell line went into it
    // while its cell was open already, rising.
    using MergePoints = std::unordered_map<std::size_t, std::vector<std::size_t>>;
    // A createCell line that lands at property 3 found three lines already in its cell, so 3 is
    // noted for that list. Properties are appended in file order, which keeps the numbers rising,
    // as the binary search in SplitByCell needs.
    MergePoints FindMergePoints(const std::vector<LineRun>& runs) const
    {
        MergePoints merges;
        for (const LineRun& run : runs) {
            if (run.outcome == LineOutcome::OpensCell && run.target.property > 0)
                merges[ListOf(run.target.material, run.target.cell)].push_back(run.target.property);
        }
        return merges;
    }

    // Gives every kept run its saved line. A run that went on into the next
    // cells is split by cell where a later createCell line put more lines
    // into one of them.
    void PlaceRuns(const std::vector<LineRun>& recorded)
    {
        const MergePoints merges = FindMergePoints(recorded);
        std::size_t headerLines = 0;
        for (const LineRun& run : recorded) {
            // Runs without a saved line stay in `runs_`, since Compare still has to report them,
            // but get no entry in `placed_`.
            if (IsDropped(run.outcome) || run.outcome == LineOutcome::CellWithoutIds) {
                runs_.push_back(run);
                continue;
            }
            const std::size_t output = OutputOf(run, headerLines);
            const bool spansCells = run.lastCell != run.target.cell;
            // Tests whether the run is still unbroken in the saved order. A run of 7 lines placed
            // at 10 should end before 17: if its last cell starts at 14 and the run reaches
            // property 2 there, 14 + 2 + 1 is 17 and it stays whole. If a later createCell line
            // added 2 lines to an earlier cell, the last cell starts at 16, the sum is 19, and the
            // run is split.
            if (spansCells && lists_.starts[ListOf(run.target.material, run.lastCell)] + run.lastProperty + 1 !=
                                  output + run.lines) {
                SplitByCell(run, merges);
            } else {
                // The index is taken before the push, when the size is still the position the run
                // is about to get.
                placed_.push_back({output, runs_.size()});
                runs_.push_back(run);
            }
            if (run.outcome == LineOutcome::Header)
                headerLines += run.lines;
        }
        // SourceLine searches this list by halves, so it works only after the sort. The ranks have
        // to be built afterwards too, as they are positions in the sorted list.
        std::sort(placed_.begin(), placed_.end(),
                  [](const PlacedRun& a, const PlacedRun& b) { return a.output < b.output; });
        rank_.assign(runs_.size(), kNone);
        for (std::size_t i = 0; i < placed_.size(); ++i)
            rank_[placed_[i].run] = i;
        // Sized after the splitting, when the number of runs is final.
        placedRuns_.assign(runs_.size(), false);
    }
    // Cuts a run into one piece for each cell it covers, each with its own source line, offset and
    // saved place. Take 7 lines, 4 in the first cell and 3 in the second, where a later createCell
    // line brought the first cell to 6 properties: its merge point 4 ends the first piece after 4
    // lines, and the second piece gets the other 3.
    void SplitByCell(const LineRun& run, const MergePoints& merges)
    {
        FileLines lines(bytes_, run.offset);
        std::size_t taken = 0;
        for (std::size_t cell = run.target.cell; cell <= run.lastCell; ++cell) {
            const std::size_t list = ListOf(run.target.material, cell);
            // The run may begin in the middle of its first cell, but enters each following cell at
            // property 0.
            const std::size_t first = cell == run.target.cell ? run.target.property : 0;
            // The run's lines end where the list ends or the first later createCell line went into it.
            std::size_t end = listSizes_[list];
            if (const auto found = merges.find(list); found != merges.end()) {
                // Looks for a merge point strictly after `first`: the run may itself begin with a
                // repeated createCell line, whose own point would otherwise give a piece of no
                // lines.
                const auto later = std::upper_bound(found->second.begin(), found->second.end(), first);
                end = later == found->second.end() ? end : *later;
            }
            // The last cell takes what is left of the run, because its list may hold further lines
            // from later runs.
            const std::size_t count = cell == run.lastCell ? run.lines - taken : end - first;
            LineRun piece = run;
            piece.number = run.number + taken;
            // Next returns a view into `bytes_`, so the pointer difference is the offset of the
            // piece's first line. The loop below then skips the rest of the piece, which leaves
            // the reader at the first line of the next one.
            piece.offset = static_cast<std::size_t>(lines.Next().data() - bytes_.data());
            for (std::size_t i = 1; i < count; ++i)
                lines.Next();
            piece.lines = count;
            // Pieces after the first begin with the line that opened their cell, whatever the run
            // itself began with.
            piece.outcome = taken == 0 ? run.outcome : LineOutcome::OpensCell;
            piece.target.cell = cell;
            piece.target.property = first;
            piece.lastCell = cell;
            piece.lastProperty = first + count - 1;
            placed_.push_back({lists_.starts[list] + first, runs_.size()});
            runs_.push_back(piece);
            taken += count;
        }
    }

    // The changed lines among a kept run's, from the lines a save built.
    void AddChangedLines(std::size_t index, const std::vector<WrittenLine>& changed)
    {
        const LineRun& run = runs_[index];
        const std::size_t output = placed_[rank_[index]].output;
        auto at = std::lower_bound(changed.begin(), changed.end(), output,
                                   [](const WrittenLine& line, std::size_t o) { return line.output < o; });
        FileLines lines(bytes_, run.offset);
        std::size_t walked = 0;
        std::string_view text = lines.Next();
        for (; at != changed.end() && at->output < output + run.lines; ++at) {
            for (; walked < at->output - output; ++walked)
                text = lines.Next();
            // Lines that another finding accounts for are passed over, so one cause is not
            // reported twice.
            if (!explained_.contains(at->output))
                Add(run.number + walked, ChangeReason(text, at->text));
        }
    }

    // The lines of a kept run that a save writes before lines it placed already.
    void AddMovedLines(std::size_t index)
    {
        const LineRun& run = runs_[index];
        const std::size_t output = placed_[rank_[index]].output;
        const std::size_t last = output + run.lines - 1;
        const bool opensCells = run.outcome == LineOutcome::OpensCell || run.lastCell != run.target.cell;
        if (output >= furthest_) {
            // An in-order run that opens a cell ends the silence after a moved cell. Without an
            // opening line the flag stays as it was.
            cellMoved_ = cellMoved_ && !opensCells;
        } else {
            std::size_t after = rank_[index] + 1;
            // Needs no bounds check: `furthest_` is greater than `output` here, so a run already
            // reached has a later place and stops the search.
            while (!placedRuns_[placed_[after].run])
                ++after;
            const std::size_t next = runs_[placed_[after].run].number;
            // The cell of the line at hand and the lines left in its list:
            // a run that goes on into the next cells takes them whole.
            std::size_t cell = run.target.cell;
            // If the run starts at property 2 of a cell with 5, three lines are left; at the
            // fourth line the count is 0 and the next cell begins. Define lines have no cells, so
            // the whole run counts as one list.
            std::size_t leftInList =
                cell == kNone ? run.lines : listSizes_[ListOf(run.target.material, cell)] - run.target.property;
            for (std::size_t i = 0; i < run.lines; ++i, --leftInList) {
                bool opener = i == 0 && run.outcome == LineOutcome::OpensCell;
                if (leftInList == 0) {
                    leftInList = listSizes_[ListOf(run.target.material, ++cell)];
                    opener = true;
                }
                const std::size_t number = run.number + i;
                // The cell already had lines when this createCell line came, so its lines join the
                // earlier cell. The finding names the line that opened that cell, found as the
                // source of its property 0.
                if (opener && i == 0 && run.target.property > 0) {
                    const std::string text(FileLines(bytes_, run.offset).Next());
                    Add(number, "another createCell for ids " + std::to_string(ParseId(Token(text, 1))) + " and " +
                                    std::to_string(ParseId(Token(text, 2))) +
                                    ": a save moves this cell's lines into the cell of line " +
                                    std::to_string(SourceLine(ListOf(run.target.material, run.target.cell), 0)));
                } else if (opener) {
                    Add(number, "a save moves this cell's lines up, before line " + std::to_string(next) +
                                    ": it writes cells in the order of their owners");
                } else if (!cellMoved_) {
                    Add(number, "a save moves this line up, before line " + std::to_string(next));
                }
                // Set after the checks above, so the opening line is reported itself and silences
                // the lines behind it, also those in later runs.
                cellMoved_ = cellMoved_ || opener;
            }
        }
        // Updated once the run has been judged, as it must be compared with earlier runs and not
        // with itself.
        furthest_ = std::max(furthest_, last);
        placedRuns_[index] = true;
    }

    // Gives an empty text when the line has too few words, so callers need not check the count.
    // The result is a copy and does not depend on the local token list.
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
        // The full header count is passed, so the line is judged as one that comes after the
        // header.
        return ClassifySettingsLine(tokens, kSettingsHeaderLines.size()).outcome == LineOutcome::OpensCell;
    }

    std::string DropReason(const LineRun& line, std::string_view text, const std::string& openerName) const
    {
        switch (line.outcome) {
        case LineOutcome::LoneWord:
            return "one word alone, not a property" + std::string(kDropped);
        case LineOutcome::OtherCommand:
            return "not a " + std::string(prefix_) + " property (a comment or another command)" +
                   std::string(kDropped);
        case LineOutcome::BeforeFirstBlock:
            return "property before the first " + openerName + " line" + std::string(kDropped);
        // A repeated key ends up here. The prefix is cut off the first word, which must be at
        // least as long, or substr throws. The line named at the end is the one that first gave
        // the key, as that is where the later value is written.
        default: {
            const std::string key = Token(text, 0).substr(prefix_.size());
            return Quoted(key) + " again in this material" + std::string(kDropped) + " and writes its value on line " +
                   std::to_string(SourceLine(ListOf(line.target.material, line.target.cell), line.target.property));
        }
        }
    }

    static std::string ChangeReason(std::string_view text, std::string_view written)
    {
        TokenViews tokens;
        CutTokens(text, tokens);
        if (tokens.size() > 3) {
            // Spans the text from the start of the first word to the end of the third, with the
            // blanks between them as they stand in the file. For the words `createCell`, `3`, `4`
            // and `old` it is `createCell 3 4`. If that equals the saved line, the extra words are
            // the whole difference; two blanks between the ids would not match, and the general
            // message is used.
            const std::string_view ids(tokens[0].data(),
                                       static_cast<std::size_t>(tokens[2].data() + tokens[2].size() - tokens[0].data()));
            if (ids == written)
                return "words after the two ids: a save drops them";
        }
        return "a save writes the line as " + Quoted(written);
    }

    // The saved lines that no line of the file gave, before the line they precede.
    void AddAddedLines(const std::vector<WrittenLine>& added)
    {
        // Each added line is reported at the first run, in file order, that a save places after
        // it. If there is none, `before` stays 0 and the finding is for the whole file. Dropped
        // runs have no rank and are skipped.
        for (const WrittenLine& line : added) {
            std::size_t before = 0;
            for (std::size_t index = 0; index < runs_.size() && before == 0; ++index) {
                if (rank_[index] != kNone && placed_[rank_[index]].output > line.output)
                    before = runs_[index].number;
            }
            Add(before, "a save adds the line " + Quoted(line.text));
        }
    }

    const char* file_;
    // What the kept property lines start with; DropReason cuts it off to show the bare key.
    std::string_view prefix_;
    std::string_view bytes_;
    SavedLists lists_;
    std::vector<std::size_t> listSizes_;
    // The caller's list, shared by the checks of both files, so it may already hold findings when
    // a comparison starts.
    std::vector<Finding>& findings_;
    std::vector<LineRun> runs_;          // the record's, in file order
    std::vector<PlacedRun> placed_;      // the kept runs in the order a save writes them
    std::vector<std::size_t> rank_;      // by run: its place in placed_, or kNone
    std::vector<bool> placedRuns_;       // by run: whether the comparison reached it
    std::unordered_set<std::size_t> explained_;  // saved lines
    // The highest saved line of the runs that AddMovedLines has seen.
    std::size_t furthest_ = 0;
    // True while the lines being visited belong to a cell whose move has been reported.
    bool cellMoved_ = false;
};

// Loads with `load`, which prints into the report it is given; the load's
// result and what it printed.
template <typename Load>
std::pair<int, std::string> QuietLoad(Load load)
{
    std::string messages;
    // The sink writes into the local text by reference, so `load` must not keep the report after
    // it returns.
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
        // The bound is tested first, so a material without a name stops at the end of its list and
        // is not read past it.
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
            // Without this, Compare would report the same name line again as changed.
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
        // Names with a fault are entered too, so one name line can get both a fault and a
        // duplicate finding. The folded name is the key, which makes `Steel` and `STEEL` meet.
        const auto [firstName, isFirstName] = firstWithName.emplace(FoldedName(name), nameLine);
        if (!isFirstName) {
            define.Add(nameLine, "the name " + Quoted(name) + " equals the name on line " +
                                     std::to_string(firstName->second) +
                                     " without regard to case: only that material can be picked");
        }
    }
}

void CheckDefineFile(const std::vector<Material>& materials, const LoadRecord& record,
                     std::vector<Finding>& findings)
{
    // Sizes go in by the same order as the lists of DefineLists, one for each material, because
    // both are indexed by the same list number.
    std::vector<std::size_t> sizes;
    for (const Material& material : materials)
        sizes.push_back(material.properties.size());
    FileComparison define(kDefineFileName, kDefineLinePrefix, record, DefineLists(materials), std::move(sizes),
                          findings);
    // Takes the comparison's own runs, not the record's, so the splits are included. The writer
    // then fills it, which has to happen before Compare reads it.
    SaveComparison saved(record.bytes(), define.runs(), define.placed());
    WriteDefineFile(materials, saved);
    for (const LineRun& run : define.runs()) {
        // The first line of a repeated key is saved with the later value and so may differ from
        // its source. The finding for the repeated line already says so.
        if (run.outcome == LineOutcome::KeyAgain)
            define.Explain(run.target.material, run.target.property);
    }
    AddAmbiguities(materials, define);
    // Comes last, since it skips the saved lines explained by the two steps above.
    define.Compare(std::string(kDefineLinePrefix) + std::string(kOpenMaterialKey), saved);
}

void CheckSettingsFile(std::vector<Material>& materials, const LoadRecord& record, std::vector<Finding>& findings)
{
    // One size for each cell, material by material, to match the numbering of SettingsLists.
    std::vector<std::size_t> sizes;
    for (const Material& material : materials) {
        for (const MaterialCell& cell : material.cells)
            sizes.push_back(cell.properties.size());
    }
    FileComparison settings(kSettingsFileName, kSettingsLinePrefix, record, SettingsLists(materials),
                            std::move(sizes), findings);
    SaveComparison saved(record.bytes(), settings.runs(), settings.placed());
    WriteSettingsFile(materials, saved);
    settings.Compare(std::string(kOpenCellKey), saved);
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
    LoadRecord defineRecord(database.Materials(), false);
    const auto [defineResult, defineMessages] = QuietLoad(
        [&](const DiagnosticReport& report) { return database.LoadDefinitions(define, defineRecord, report); });
    // The settings file gets a finding even though it was not read, so the result shows that its
    // lines were not compared.
    if (defineResult != 0) {
        findings.push_back(LoadFailure(kDefineFileName, defineRecord, defineMessages));
        findings.push_back({kSettingsFileName, 0, "not checked, as the define file cannot be loaded", 0});
        return findings;
    }
    // Done before the settings are loaded into the same materials, while they hold just what the
    // define file gave.
    CheckDefineFile(database.Materials(), defineRecord, findings);

    LoadRecord settingsRecord(database.Materials(), true);
    const auto [settingsResult, settingsMessages] = QuietLoad(
        [&](const DiagnosticReport& report) { return database.LoadSettings(settings, settingsRecord, report); });
    if (settingsResult != 0)
        findings.push_back(LoadFailure(kSettingsFileName, settingsRecord, settingsMessages));
    else
        CheckSettingsFile(database.MaterialsToChange(), settingsRecord, findings);

    // By file, then by line; what concerns a whole file comes after its lines.
    const auto order = [](const Finding& finding) {
        return std::pair(finding.file != kDefineFileName, finding.line == 0 ? SIZE_MAX : finding.line);
    };
    // Stable, so several findings on one line keep the order in which the checks made them.
    std::stable_sort(findings.begin(), findings.end(),
                     [&order](const Finding& a, const Finding& b) { return order(a) < order(b); });
    return findings;
}

std::size_t CountDroppedLines(const std::vector<Finding>& findings)
{
    // Adds up lines, not findings: an ownerless cell of 4 lines is one finding but counts 4, and
    // findings about changes add 0.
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
