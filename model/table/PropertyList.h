#pragma once

#include "model/disk/KeptRun.h"
#include "model/memory/LoadedText.h"
#include "model/memory/LoadedTextAccess.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class LoadedText;

struct Property {
    std::string key;
    std::string value;

    bool operator==(const Property&) const = default;
};

// A property as a list shows it.
struct PropertyView {
    std::string_view key;
    std::string_view value;

    bool operator==(const PropertyView&) const = default;
};

// Key/value pairs in the order they were read or appended. A key may stand
// more than once; every lookup sees the first, compared without regard to
// letter case.
//
// Every text a list hands out (GetValue, operator[], iteration) is a view
// that stays valid until this list changes or is destroyed; const calls never
// change a list, so any number of them may be mixed while a view is held.
//
// A list filled by a loader is packed: a run of the loaded file's own lines,
// where each stands just as a save writes it, or else a run of the load's
// property table (see LoadedText), which the MaterialDatabase that loaded it
// owns and copies of that table share. A copy of a list owns its texts (a packed list is
// copied into Property records). A move keeps a list packed, so a list moved
// out of its table is usable only while the table's texts last: until the
// table loads its define file again or ends, and no copy of it is left. The
// first change that really changes something turns a packed list into
// records of its own.
class PropertyList {
public:
    class const_iterator;

    PropertyList() = default;
    PropertyList(const PropertyList& other);
    PropertyList& operator=(const PropertyList& other);
    PropertyList(PropertyList&&) noexcept = default;
    PropertyList& operator=(PropertyList&&) noexcept = default;
    ~PropertyList() = default;

    // A copy that stays packed, viewing the same texts: for a copy of the
    // whole table, which shares them.
    PropertyList(const PropertyList& other, LoadedTextAccess);

    // The first property stored under `key`; a packed list becomes records.
    Property* FindProperty(std::string_view key);

    // The first value stored under `key`, or none.
    std::optional<std::string_view> GetValue(std::string_view key) const;

    // Replaces the first value under `key` (the stored key keeps its case and
    // place), or appends the pair; with alwaysAppend it always appends.
    void SetValue(std::string_view key, std::string_view value, bool alwaysAppend = false);

    // Sets every property stored under `key` after the first to `value`; a
    // list whose later ones hold it already stays as it is.
    void SetRepeatedValues(std::string_view key, std::string_view value);

    // One line "<prefix><key> <value>" CR LF per property, appended to
    // `out`; the value of the first property whose key matches `quotedKey`
    // goes between double quotes.
    // Returns the length of the longest line, without its line end (0 for
    // an empty list), for a save that must be able to read its file again.
    std::size_t AppendLines(std::string& out, std::string_view prefix,
                            std::optional<std::string_view> quotedKey = std::nullopt) const;

    std::size_t size() const
    {
        return text_ ? (linesForm() ? LineCount() : count_) : (records_ ? records_->size() : 0);
    }
    bool empty() const { return size() == 0; }
    // Whether the list is still as loaded: its file's lines, or a run of its
    // load's table.
    bool packed() const { return text_ != nullptr; }
    // While the list is its file's lines (written with `prefix`): those
    // lines, line ends included, as AppendLines would write them, for a save
    // to write again as they stand.
    std::optional<KeptRun> KeptLines(std::string_view prefix) const;
    // True when both lists are still as loaded and hold the same properties
    // in the same order, told without reading a line: one run of one load's
    // table, or lines of the same bytes with one prefix. False tells nothing.
    bool SameLoadedRun(const PropertyList& other) const;
    PropertyView operator[](std::size_t index) const;
    const_iterator begin() const;
    const_iterator end() const;

    // The loaders' append: the same as SetValue(key, value, true), kept
    // packed in `text` where the list's run can grow. The caller owns `text`
    // for as long as the list lives.
    // With its `line` when that is the property's whole line as a save writes it.
    void AppendLoaded(LoadedText& text, std::string_view key, std::string_view value, LoadedTextAccess,
                      std::string_view line = {});

    // The loaders' append of a whole empty list at once: `lineCount` lines
    // of `text`'s file taking `bytes` bytes from `offset` on, each standing
    // as a save writes it and followed by CR LF, as AppendLoaded would keep
    // them one by one. False, changing nothing, when the list is not empty
    // or the lines are more than one list can hold so.
    bool AppendLoadedLines(LoadedText& text, std::uint32_t offset, std::uint32_t lineCount, std::uint32_t bytes,
                           LoadedTextAccess);
    // Whether `lineCount` lines of `bytes` bytes fit one list kept as lines.
    static bool LinesFit(std::uint32_t lineCount, std::uint32_t bytes)
    {
        return lineCount >= 1 && lineCount <= kMostLines && bytes <= kMostLineBytes;
    }

    // Drops the properties from position `count` on.
    void Truncate(std::size_t count, LoadedTextAccess);

private:
    // The lines form: count_ holds kLinesForm, the number of lines and the
    // bytes they take, line ends included; first_ is where they begin in
    // the loaded file.
    static constexpr std::uint32_t kLinesForm = std::uint32_t{1} << 31;
    static constexpr unsigned kLineCountShift = 16;
    static constexpr std::uint32_t kMostLines = 0x7FFF;
    static constexpr std::uint32_t kMostLineBytes = 0xFFFF;
    bool linesForm() const { return (count_ & kLinesForm) != 0; }
    std::uint32_t LineCount() const { return (count_ >> kLineCountShift) & kMostLines; }
    std::uint32_t LineBytes() const { return count_ & kMostLineBytes; }
    bool AppendLoadedLine(LoadedText& text, std::string_view line);
    void LinesToRun(LoadedText& text);

    std::string_view KeyAt(std::size_t index) const;
    std::unique_ptr<std::vector<Property>> RecordsCopy() const;
    void Unpack();
    std::vector<Property>& Records();

    // A settings file gives every material hundreds of cells, each with a
    // list: the list is kept to 24 bytes, a cell to 32. Every 8 bytes more
    // cost 4 MB of fresh memory on a table of 500,000 cells.
    std::unique_ptr<std::vector<Property>> records_;  // while not packed; none while empty
    const LoadedText* text_ = nullptr;                // while packed: the load's texts
    std::uint32_t first_ = 0;                         // the run of text_'s table, or of its file's lines
    std::uint32_t count_ = 0;
};
static_assert(sizeof(PropertyList) == 24);

// Inline: the writers read every property of a 130 MB settings file through it.
inline PropertyView PropertyList::operator[](std::size_t index) const
{
    if (text_) {
        if (linesForm()) {
            const auto [key, value] = text_->LineAt(first_, LineBytes(), index);
            return PropertyView{key, value};
        }
        const auto entry = static_cast<std::uint32_t>(first_ + index);
        return PropertyView{text_->Key(entry), text_->Value(entry)};
    }
    const Property& property = (*records_)[index];
    return PropertyView{property.key, property.value};
}

// Walks a list kept as lines a line at a time, so that a walk through the
// list reads each line once; other lists by position.
class PropertyList::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PropertyView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PropertyView;

    const_iterator() = default;
    const_iterator(const PropertyList* list, std::size_t index) : list_(list), index_(index)
    {
        walking_ = list_ && list_->text_ && list_->linesForm() && index_ == 0 && !list_->empty();
        if (walking_)
            ReadLine(list_->first_);
    }
    PropertyView operator*() const { return walking_ ? line_ : (*list_)[index_]; }
    const_iterator& operator++()
    {
        ++index_;
        if (walking_) {
            const std::uint32_t length = list_->text_->LinesLength(lineOffset_, LinesEnd() - lineOffset_, 1);
            walking_ = length != 0 && index_ < list_->size();
            if (walking_)
                ReadLine(lineOffset_ + length);
        }
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_ && list_ == other.list_; }

private:
    std::uint32_t LinesEnd() const { return list_->first_ + list_->LineBytes(); }
    // The line that begins at `offset` of the list's lines.
    void ReadLine(std::uint32_t offset)
    {
        lineOffset_ = offset;
        const auto [key, value] = list_->text_->LineAt(offset, LinesEnd() - offset, 0);
        line_ = PropertyView{key, value};
    }

    const PropertyList* list_ = nullptr;
    std::size_t index_ = 0;
    // While walking a list kept as lines: the line at index_ and where it begins.
    bool walking_ = false;
    PropertyView line_;
    std::uint32_t lineOffset_ = 0;
};

}  // namespace kestrin
