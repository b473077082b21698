/*
 * Keeps an ordered list of keys and values in one of three forms: records of its own, a run of
 * entries in a LoadedText's table, or a stretch of whole lines of that text's file. text_ is null
 * in the first form; in the other two, first_ and count_ place the run. Reading works on all
 * three, while changing a value or adding one by SetValue first unpacks into records. Loading
 * tries the lines form first, then the run of entries, and falls back to records when neither can
 * grow.
 */
#include "model/table/PropertyList.h"

#include "model/table/CaseFold.h"
#include "model/memory/LoadedText.h"
#include "model/table/MaterialFileFormat.h"

#include <algorithm>

namespace kestrin {

// A plain copy gets records of its own, so it does not depend on the original's LoadedText.
PropertyList::PropertyList(const PropertyList& other) : records_(other.RecordsCopy())
{
}

// This copy shares a loaded run by its place alone, so the text must outlive the copy too.
PropertyList::PropertyList(const PropertyList& other, LoadedTextAccess)
    : records_(other.text_ ? nullptr : other.RecordsCopy()), text_(other.text_), first_(other.first_),
      count_(other.count_)
{
}

PropertyList& PropertyList::operator=(const PropertyList& other)
{
    if (this != &other)
        *this = PropertyList(other);
    return *this;
}

// Callers unpack first: while text_ is set, KeyAt reads the text and would not see records made
// here.
std::vector<Property>& PropertyList::Records()
{
    if (!records_)
        records_ = std::make_unique<std::vector<Property>>();
    return *records_;
}

PropertyList::const_iterator PropertyList::begin() const
{
    return const_iterator(this, 0);
}

PropertyList::const_iterator PropertyList::end() const
{
    return const_iterator(this, size());
}

std::unique_ptr<std::vector<Property>> PropertyList::RecordsCopy() const
{
    if (!text_)
        return records_ ? std::make_unique<std::vector<Property>>(*records_) : nullptr;
    auto records = std::make_unique<std::vector<Property>>();
    records->reserve(size());
    for (const PropertyView property : *this)
        records->push_back(Property{std::string(property.key), std::string(property.value)});
    return records;
}

void PropertyList::Unpack()
{
    if (!text_)
        return;
    // The copy is made while text_ is still set, because RecordsCopy reads the run through it.
    records_ = RecordsCopy();
    text_ = nullptr;
    first_ = count_ = 0;
}

// Unpacks even when the key is absent, since the caller may write through the result. The pointer
// holds only until the list next grows, shrinks or is replaced.
Property* PropertyList::FindProperty(std::string_view key)
{
    Unpack();
    for (Property& property : Records()) {
        if (EqualsNoCase(property.key, key))
            return &property;
    }
    return nullptr;
}

std::optional<std::string_view> PropertyList::GetValue(std::string_view key) const
{
    if (text_ && linesForm()) {
        for (const PropertyView property : *this) {
            if (EqualsNoCase(property.key, key))
                return property.value;
        }
        return std::nullopt;
    }
    // Keys alone are looked at: a loader asks this for every line it reads.
    for (std::size_t index = 0; index < size(); ++index) {
        if (EqualsNoCase(KeyAt(index), key))
            return (*this)[index].value;
    }
    return std::nullopt;
}

std::string_view PropertyList::KeyAt(std::size_t index) const
{
    if (text_ && linesForm())
        return (*this)[index].key;
    return text_ ? text_->Key(static_cast<std::uint32_t>(first_ + index)) : std::string_view((*records_)[index].key);
}

std::optional<KeptRun> PropertyList::KeptLines(std::string_view prefix) const
{
    if (!text_ || !linesForm() || text_->linePrefix() != prefix)
        return std::nullopt;
    return KeptRun{text_->FileText(first_, LineBytes()), text_->file()->sourceFile(), first_, LineCount()};
}

// False does not prove a difference: records are not compared, nor are runs of entries in two
// different texts.
bool PropertyList::SameLoadedRun(const PropertyList& other) const
{
    if (!text_ || !other.text_ || count_ != other.count_)
        return false;
    if (text_ == other.text_ && first_ == other.first_)
        return true;
    // Equal counts of the lines form are equal line counts and bytes.
    return linesForm() && text_->linePrefix() == other.text_->linePrefix() &&
           text_->FileText(first_, LineBytes()) == other.text_->FileText(other.first_, other.LineBytes());
}

void PropertyList::SetValue(std::string_view key, std::string_view value, bool alwaysAppend)
{
    if (!alwaysAppend) {
        // Setting a value to what it is already changes nothing; SaveSettings
        // does so for nearly every cell, which then stays packed.
        if (GetValue(key) == value)
            return;
        // Only the first property of the key changes; later ones with the same key keep their
        // values.
        if (Property* property = FindProperty(key)) {
            property->value.assign(value);
            return;
        }
    }
    Unpack();
    Records().push_back(Property{std::string(key), std::string(value)});
}

// Gives every occurrence of the key after the first the new value: a=1, a=2, a=3 set to 9 becomes
// 1, 9, 9. The check beforehand leaves a list that needs no change packed.
void PropertyList::SetRepeatedValues(std::string_view key, std::string_view value)
{
    const auto repeatedAndOther = [&] {
        bool seen = false;
        for (const PropertyView property : *this) {
            if (!EqualsNoCase(property.key, key))
                continue;
            if (seen && property.value != value)
                return true;
            seen = true;
        }
        return false;
    };
    if (!repeatedAndOther())
        return;
    Unpack();
    bool seen = false;
    for (Property& property : Records()) {
        if (!EqualsNoCase(property.key, key))
            continue;
        if (seen)
            property.value.assign(value);
        seen = true;
    }
}

std::size_t PropertyList::AppendLines(std::string& out, std::string_view prefix,
                                      std::optional<std::string_view> quotedKey) const
{
    std::size_t longest = 0;
    for (const PropertyView property : *this) {
        const bool quoted = quotedKey && EqualsNoCase(property.key, *quotedKey);
        // Cleared at its first match, so a second property with this key is written without
        // quotes.
        if (quoted)
            quotedKey.reset();
        longest = std::max(longest, AppendPropertyLine(out, prefix, property.key, property.value, quoted));
    }
    return longest;
}

void PropertyList::Truncate(std::size_t count, LoadedTextAccess)
{
    if (!text_) {
        if (records_ && count < records_->size())
            records_->resize(count);
        return;
    }
    if (count < size()) {
        if (linesForm()) {
            // The lines form also records its length in bytes, which must shrink to the end of the
            // last line kept.
            const std::uint32_t bytes = text_->LinesLength(first_, LineBytes(), count);
            count_ = kLinesForm | static_cast<std::uint32_t>(count) << kLineCountShift | bytes;
        } else {
            count_ = static_cast<std::uint32_t>(count);
        }
    }
    // An emptied list lets go of the text, so AppendLoaded can start a new run at the table's end;
    // an empty run left in place could grow only if it stood there already.
    if (size() == 0) {
        text_ = nullptr;
        first_ = count_ = 0;
    }
}

bool PropertyList::AppendLoadedLine(LoadedText& text, std::string_view line)
{
    std::uint32_t offset = 0;
    if (!text.FindLine(line, offset))
        return false;
    // The two extra bytes are the line end, so the next line of the file starts at first_ plus
    // LineBytes().
    const auto bytes = static_cast<std::uint32_t>(line.size() + 2);
    if (empty() && !records_ && bytes <= kMostLineBytes) {
        text_ = &text;
        first_ = offset;
        count_ = kLinesForm | std::uint32_t{1} << kLineCountShift | bytes;
        return true;
    }
    // Only a line that directly follows the run extends it: a run at offset 100 with 20 bytes
    // takes a line at 120, but not one at 122 after a blank line.
    if (text_ == &text && linesForm() && offset == first_ + LineBytes() && LineCount() < kMostLines &&
        LineBytes() + bytes <= kMostLineBytes) {
        // One addition raises the line count and the byte length together; the limits checked
        // above keep either from spilling out of its bits.
        count_ += (std::uint32_t{1} << kLineCountShift) + bytes;
        return true;
    }
    return false;
}

// Takes a whole block of lines at once, but only into an empty list without records; on false
// nothing has changed.
bool PropertyList::AppendLoadedLines(LoadedText& text, std::uint32_t offset, std::uint32_t lineCount,
                                     std::uint32_t bytes, LoadedTextAccess)
{
    if (!empty() || records_ || !LinesFit(lineCount, bytes))
        return false;
    text_ = &text;
    first_ = offset;
    count_ = kLinesForm | lineCount << kLineCountShift | bytes;
    return true;
}

void PropertyList::LinesToRun(LoadedText& text)
{
    const std::uint32_t start = text.entryCount();
    const std::size_t count = size();
    for (const PropertyView property : *this) {
        if (!text.Append(property.key, property.value)) {
            // Takes back the entries added so far, so the table ends where it did before, and
            // turns the lines into records instead.
            text.DropLastEntries(text.entryCount() - start);
            Unpack();
            return;
        }
    }
    // Set only after the loop, which still reads the lines through the old first_ and count_.
    first_ = start;
    count_ = static_cast<std::uint32_t>(count);
}

void PropertyList::AppendLoaded(LoadedText& text, std::string_view key, std::string_view value,
                                LoadedTextAccess, std::string_view line)
{
    if (!line.empty() && AppendLoadedLine(text, line))
        return;
    // Lines of this load that cannot take the new one become a run of its
    // table, at the end, where it can grow.
    if (text_ == &text && linesForm())
        LinesToRun(text);
    // The run can grow in place only while it ends the table: entries after
    // it belong to other lists.
    const bool packable = text_ ? text_ == &text && first_ + count_ == text.entryCount() : empty();
    // A run at entry 40 with 3 entries grows only while the table holds 43.
    if (packable && text.Append(key, value)) {
        if (!text_) {
            text_ = &text;
            // The new run starts at the entry just appended; the increment below then counts it.
            first_ = text.entryCount() - 1;
            records_.reset();
        }
        ++count_;
        return;
    }
    // Appends without looking for the key, so a repeated key in the file stays a property of its
    // own.
    SetValue(key, value, true);
}

}  // namespace kestrin
