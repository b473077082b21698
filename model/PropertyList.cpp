#include "model/PropertyList.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/SafeFileWriter.h"

#include <cstring>
#include <limits>

namespace kestrin {

namespace {

// Longer texts stay in Property records; the loaders' lines are far shorter.
constexpr std::size_t kPackedLengthLimit = std::numeric_limits<std::uint16_t>::max();

}  // namespace

template <typename Visitor>
void PropertyList::ForEach(Visitor visit) const
{
    if (!text_) {
        for (const Property& property : properties_) {
            if (!visit(std::string_view(property.key), std::string_view(property.value)))
                return;
        }
        return;
    }
    for (std::uint32_t i = first_; i < first_ + count_; ++i) {
        const PackedProperty& entry = text_->Entry(i);
        if (!visit(text_->At(entry.keyOffset, entry.keyLength), text_->At(entry.valueOffset, entry.valueLength)))
            return;
    }
}

void PropertyList::Unpack() const
{
    if (!text_)
        return;
    properties_.reserve(count_);
    ForEach([this](std::string_view key, std::string_view value) {
        properties_.push_back(Property{std::string(key), std::string(value)});
        return true;
    });
    text_.reset();
    first_ = 0;
    count_ = 0;
}

Property* PropertyList::FindProperty(std::string_view key)
{
    Unpack();
    for (Property& property : properties_) {
        if (EqualsNoCase(property.key, key))
            return &property;
    }
    return nullptr;
}

const Property* PropertyList::FindProperty(std::string_view key) const
{
    return const_cast<PropertyList*>(this)->FindProperty(key);
}

const std::string* PropertyList::GetValue(std::string_view key) const
{
    const Property* property = FindProperty(key);
    return property ? &property->value : nullptr;
}

std::optional<std::string_view> PropertyList::FindValue(std::string_view key) const
{
    std::optional<std::string_view> found;
    ForEach([&](std::string_view storedKey, std::string_view value) {
        if (EqualsNoCase(storedKey, key))
            found = value;
        return !found;
    });
    return found;
}

void PropertyList::SetValue(std::string_view key, std::string_view value, bool alwaysAppend)
{
    // Setting a value to what it is already changes nothing; SaveSettings
    // does so for nearly every cell, which then stays packed.
    if (!alwaysAppend && FindValue(key) == value)
        return;
    if (!alwaysAppend) {
        if (Property* property = FindProperty(key)) {
            property->value.assign(value);
            return;
        }
    }
    Unpack();
    properties_.push_back(Property{std::string(key), std::string(value)});
}

void PropertyList::CopyTo(PropertyList& target) const
{
    target.properties_ = properties_;
    target.text_ = text_;
    target.first_ = first_;
    target.count_ = count_;
}

void PropertyList::AppendLines(std::string& out, std::string_view prefix,
                               std::optional<std::string_view> quotedKey) const
{
    const auto appendLine = [&](std::string_view key, std::string_view value) {
        const bool quoted = quotedKey && EqualsNoCase(key, *quotedKey);
        if (quoted)
            quotedKey.reset();
        // One resize and plain copies: this runs once per line of a file.
        const std::size_t start = out.size();
        out.resize(start + prefix.size() + key.size() + value.size() + (quoted ? 5 : 3));
        char* next = out.data() + start;
        const auto put = [&next](std::string_view text) {
            if (!text.empty())
                std::memcpy(next, text.data(), text.size());
            next += text.size();
        };
        put(prefix);
        put(key);
        *next++ = ' ';
        if (quoted)
            *next++ = '"';
        put(value);
        if (quoted)
            *next++ = '"';
        *next++ = '\r';
        *next = '\n';
    };
    if (!text_) {
        for (const Property& property : properties_)
            appendLine(property.key, property.value);
        return;
    }
    for (std::uint32_t i = first_; i < first_ + count_; ++i) {
        const PackedProperty& entry = text_->Entry(i);
        appendLine(text_->At(entry.keyOffset, entry.keyLength), text_->At(entry.valueOffset, entry.valueLength));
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

const Property& PropertyList::operator[](std::size_t index) const
{
    Unpack();
    return properties_[index];
}

std::vector<Property>::const_iterator PropertyList::begin() const
{
    Unpack();
    return properties_.begin();
}

std::vector<Property>::const_iterator PropertyList::end() const
{
    Unpack();
    return properties_.end();
}

void PropertyList::Truncate(std::size_t count)
{
    if (!text_) {
        if (count < properties_.size())
            properties_.resize(count);
        return;
    }
    if (count < count_)
        count_ = static_cast<std::uint32_t>(count);
    if (count_ == 0) {
        text_.reset();
        first_ = 0;
    }
}

void PropertyList::AppendLoaded(const std::shared_ptr<LoadedText>& text, std::string_view key, std::string_view value)
{
    // The run can grow in place only while it ends the table: entries after
    // it belong to other lists.
    const bool packable = key.size() <= kPackedLengthLimit && value.size() <= kPackedLengthLimit &&
                          (text_ ? text_ == text && first_ + count_ == text->entryCount() : properties_.empty());
    PackedProperty entry{};
    if (packable && text->StoreKey(key, entry.keyOffset) && text->Store(value, entry.valueOffset)) {
        entry.keyLength = static_cast<std::uint16_t>(key.size());
        entry.valueLength = static_cast<std::uint16_t>(value.size());
        if (text->AppendEntry(entry)) {
            if (!text_) {
                text_ = text;
                first_ = text->entryCount() - 1;
            }
            ++count_;
            return;
        }
    }
    SetValue(key, value, true);
}

}  // namespace kestrin
