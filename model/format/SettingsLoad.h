#pragma once

#include "model/format/LoadObserver.h"
#include "model/format/SettingsBlocks.h"
#include "model/format/SettingsLoadUndo.h"
#include "model/memory/LoadedText.h"
#include "model/memory/LoadedTextAccess.h"
#include "model/table/CellIndex.h"
#include "model/table/Material.h"
#include "model/table/MaterialFileFormat.h"
#include "model/table/ParseId.h"
#include "script/ScriptReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// How reading a settings file's lines ended: every line taken; a createCell
// line without its ids (the rest of the file read and found sound); or the
// reader refused the file, after its message.
enum class SettingsRead { Whole, CellWithoutIds, Unreadable };

// One settings load into a table: each line is applied as it is taken, a
// line at a time or a block of lines at a time (SettingsBlock), and what was
// applied can be taken back. Lines are taken in file order.
template <typename Observer>
class SettingsLoad {
public:
    SettingsLoad(std::vector<Material>& materials, LoadedText& text, ScriptLineReader& reader, Observer& observer,
                 LoadedTextAccess access)
        : materials_(materials), text_(text), reader_(reader), observer_(observer), access_(access),
          index_(materials), undo_(materials)
    {
    }

    // Takes the reader's lines up to its stop, or to the file's end.
    SettingsRead ReadLines()
    {
        int read = 0;
        while ((read = reader_.NextUncut()) == 1) {
            if (!TakeLine(reader_.line(), reader_.lineHasTab()))
                return ReadOnPastCellWithoutIds();
        }
        return read < 0 ? SettingsRead::Unreadable : SettingsRead::Whole;
    }

    // After a createCell line without ids: reads the rest of the file, since
    // a fault the reader finds later comes first.
    SettingsRead ReadOnPastCellWithoutIds()
    {
        reader_.ReadLinesOn();
        TokenViews tokens;
        int read = 0;
        while ((read = reader_.Next(tokens)) == 1) {
        }
        return read < 0 ? SettingsRead::Unreadable : SettingsRead::CellWithoutIds;
    }

    // One line; false for a createCell line without ids, which ends the load.
    bool TakeLine(std::string_view line, bool hasTab)
    {
        // Most lines are properties of the open cell, written as a save
        // writes them: they need no tokens.
        std::string_view key;
        std::string_view value;
        if (current_ && headerRead() && SplitSettingsLineAsSaved(line, hasTab, key, value)) {
            ++lineCount_;
            AppendProperty(key, value, line);
            observer_.Line(line, LineOutcome::Property, target_, key);
            return true;
        }
        tokens_.clear();
        CutTokens(line, tokens_);
        const LineForm form = ClassifySettingsLine(tokens_, lineCount_++);
        LineOutcome outcome = form.outcome;
        if (outcome == LineOutcome::CellWithoutIds) {
            observer_.Line(line, outcome, LineTarget{}, form.key);
            return false;
        }
        if (outcome == LineOutcome::OpensCell)
            OpenCell(ParseId(tokens_[1]), ParseId(tokens_[2]));
        if ((outcome == LineOutcome::OpensCell || outcome == LineOutcome::Property) && !current_)
            outcome = cellSeen_ ? LineOutcome::MissingOwner : LineOutcome::BeforeFirstBlock;
        if (IsDropped(outcome)) {
            ++dropped_;
            observer_.Line(line, outcome, LineTarget{}, form.key);
            return true;
        }
        if (outcome != LineOutcome::Header) {
            value = JoinedTokens(tokens_, 1, joined_);
            AppendProperty(form.key, value,
                           IsLineAsSaved(line, kSettingsLinePrefix, form.key, value) ? line : std::string_view());
        }
        observer_.Line(line, outcome, outcome == LineOutcome::Header ? LineTarget{} : target_, form.key);
        return true;
    }

    // One block of lines, as ScanSettingsBlocks cut it: a cell taken whole
    // where it can be, else line by line. False as TakeLine.
    bool TakeBlock(const SettingsBlock& block)
    {
        if (!block.cell)
            return TakeLines(block.offset, block.bytes);
        OpenCell(block.ownerId, block.partnerId);
        const std::string_view cellLines = text_.FileText(block.offset, block.bytes);
        if (!current_) {
            lineCount_ += block.lines;
            dropped_ += block.lines;
            observer_.Lines(cellLines, block.lines, LineOutcome::MissingOwner, LineTarget{});
            return true;
        }
        if (current_->properties.AppendLoadedLines(text_, block.offset, block.lines, block.bytes, access_)) {
            lineCount_ += block.lines;
            target_.property = 0;
            observer_.Lines(cellLines, block.lines, LineOutcome::OpensCell, target_);
            target_.property = block.lines - 1;
            return true;
        }
        // A cell that holds properties already takes the lines one by one:
        // its createCell line as a property, then the others.
        const std::string_view line = cellLines.substr(0, cellLines.find('\r'));
        AppendProperty(kOpenCellKey, line.substr(kSettingsLinePrefix.size() + kOpenCellKey.size() + 1), line);
        ++lineCount_;
        observer_.Line(line, LineOutcome::OpensCell, target_, kOpenCellKey);
        const auto lineBytes = static_cast<std::uint32_t>(line.size() + 2);
        return TakeLines(block.offset + lineBytes, block.bytes - lineBytes);
    }

    bool headerRead() const { return lineCount_ >= kSettingsHeaderLines.size(); }
    // Lines that a save of the table will not write again.
    std::size_t dropped() const { return dropped_; }
    // Leaves every material as it was before the load.
    void Undo() { undo_.Undo(materials_); }

private:
    // The lines of `bytes` bytes from `offset` on, one by one.
    bool TakeLines(std::uint32_t offset, std::uint32_t bytes)
    {
        const std::string_view lines = text_.FileText(offset, bytes);
        const auto* scanPos = reinterpret_cast<const unsigned char*>(lines.data());
        const unsigned char* const end = scanPos + lines.size();
        const unsigned char* lineStart = nullptr;
        bool hasTab = false;
        while (const std::size_t length = NextLine(scanPos, end, lineStart, hasTab)) {
            if (!TakeLine(std::string_view(reinterpret_cast<const char*>(lineStart), length), hasTab))
                return false;
        }
        return true;
    }

    void OpenCell(std::int32_t ownerId, std::int32_t partnerId)
    {
        current_ = nullptr;
        cellSeen_ = true;
        if (const std::int64_t found = index_.FindMaterial(ownerId); found >= 0) {
            const auto owner = static_cast<std::size_t>(found);
            bool added = false;
            current_ = &index_.FindOrAddCell(owner, partnerId, added);
            target_.material = owner;
            target_.cell = static_cast<std::size_t>(current_ - materials_[owner].cells.data());
            if (!added)
                undo_.NoteFoundCell(materials_, owner, target_.cell);
        }
    }

    void AppendProperty(std::string_view key, std::string_view value, std::string_view line)
    {
        current_->properties.AppendLoaded(text_, key, value, access_, line);
        target_.property = current_->properties.size() - 1;
    }

    std::vector<Material>& materials_;
    LoadedText& text_;
    ScriptLineReader& reader_;
    Observer& observer_;
    LoadedTextAccess access_;
    CellIndex index_;
    SettingsLoadUndo undo_;
    MaterialCell* current_ = nullptr;  // the open cell; none before the first or when its owner is missing
    LineTarget target_;                // of the open cell
    bool cellSeen_ = false;
    TokenViews tokens_;
    std::string joined_;
    std::size_t lineCount_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace kestrin
