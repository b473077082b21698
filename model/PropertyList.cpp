/*
 * Keeps key/value pairs in one of two forms: a run of entries in a shared LoadedText, or records
 * of its own. While text_ is set the run counts, and readers go through operator[], so they work
 * on either form. Loading extends the run where it can; a real change unpacks it into records
 * first, which leaves the shared text as it is for other lists.
 */
#include "model/PropertyList.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/SafeFileWriter.h"

#include <cstring>

namespace kestrin {

PropertyView PropertyList::operator[](std::size_t index) const
{
    if (text_) {
        const auto entry = static_cast<std::uint32_t>(first_ + index);
        return PropertyView{text_->Key(entry), text_->Value(entry)};
    }
    return PropertyView{records_[index].key, records_[index].value};
}

PropertyList::const_iterator PropertyList::begin() const
{
    return const_iterator(this, 0);
}

PropertyList::const_iterator PropertyList::end() const
{
    return const_iterator(this, size());
}

void PropertyList::Unpack()
{
    if (!text_)
        return;
    // Built aside, because the loop still reads through text_; the run is let go only once every
    // string is copied.
    std::vector<Property> records;
    records.reserve(count_);
    for (const PropertyView property : *this)
        records.push_back(Property{std::string(property.key), std::string(property.value)});
    records_ = std::move(records);
    text_.reset();
    first_ = count_ = 0;
}

Property* PropertyList::FindProperty(std::string_view key)
{
    Unpack();
    for (Property& property : records_) {
        if (EqualsNoCase(property.key, key))
            return &property;
    }
    return nullptr;
}

std::optional<std::string_view> PropertyList::GetValue(std::string_view key) const
{
    for (const PropertyView property : *this) {
        if (EqualsNoCase(property.key, key))
            return property.value;
    }
    return std::nullopt;
}

void PropertyList::SetValue(std::string_view key, std::string_view value, bool alwaysAppend)
{
    if (!alwaysAppend) {
        // Setting a value to what it is already changes nothing; SaveSettings
        // does so for nearly every cell, which then stays packed.
        if (GetValue(key) == value)
            return;
        // An absent key gets here even with an empty value, since nullopt equals no string; the
        // pair is then appended below.
        if (Property* property = FindProperty(key)) {
            property->value.assign(value);
            return;
        }
    }
    Unpack();
    records_.push_back(Property{std::string(key), std::string(value)});
}

void PropertyList::CopyTo(PropertyList& target) const
{
    target = *this;
}

void PropertyList::AppendLines(std::string& out, std::string_view prefix,
                               std::optional<std::string_view> quotedKey) const
{
    for (const PropertyView property : *this) {
        const bool quoted = quotedKey && EqualsNoCase(property.key, *quotedKey);
        // Only the first match is quoted; later duplicates of the key are written plain.
        if (quoted)
            quotedKey.reset();
        // One resize and plain copies: this runs once per line of a file.
        const std::size_t start = out.size();
        // The 3 covers the space, CR and LF, the 5 also two quotes: prefix 1, key 8 and value 3
        // make 15 bytes unquoted.
        out.resize(start + prefix.size() + property.key.size() + property.value.size() + (quoted ? 5 : 3));
        char* next = out.data() + start;
        const auto put = [&next](std::string_view text) {
            if (!text.empty())
                std::memcpy(next, text.data(), text.size());
            next += text.size();
        };
        put(prefix);
        put(property.key);
        *next++ = ' ';
        if (quoted)
            *next++ = '"';
        put(property.value);
        if (quoted)
            *next++ = '"';
        *next++ = '\r';
        *next = '\n';
    }
}

void PropertyList::WriteProperties(SafeFileWriter* file, std::string_view prefix) const
{
    if (!file)
        return;
    std::string lines;
    AppendLines(lines, prefix);
    file->Write(lines);
}

void PropertyList::Truncate(std::size_t count)
{
    if (!text_) {
        if (count < records_.size())
            records_.resize(count);
        return;
    }
    // Only the run shrinks; the entries stay in the shared table.
    if (count < count_)
        count_ = static_cast<std::uint32_t>(count);
    if (count_ == 0) {
        // An emptied list drops its text, so that AppendLoaded can start a new run.
        text_.reset();
        first_ = 0;
    }
}

void PropertyList::AppendLoaded(const std::shared_ptr<LoadedText>& text, std::string_view key,
                                std::string_view value)
{
    // The run can grow in place only while it ends the table: entries after
    // it belong to other lists.
    const bool packable = text_ ? text_ == text && first_ + count_ == text->entryCount() : empty();
    if (packable && text->Append(key, value)) {
        if (!text_) {
            text_ = text;
            // The entry is already in the table: with 41 entries the run starts at 40.
            first_ = text->entryCount() - 1;
            records_.clear();
        }
        ++count_;
        return;
    }
    // From here on the list holds records, and while it has any, later loads append to them too.
    SetValue(key, value, true);
}

}  // namespace kestrin
