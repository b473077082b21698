#include "model/PropertyList.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/SafeFileWriter.h"

#include <cstring>
#include <limits>
#include <utility>

namespace kestrin {

namespace {

// Longer texts stay in Property records; the loaders' lines are far shorter.
constexpr std::size_t kPackedLengthLimit = std::numeric_limits<std::uint16_t>::max();

}  // namespace

PropertyList::PropertyList(const PropertyList& other)
    : records_(other.records_ ? std::make_unique<std::vector<Property>>(*other.records_) : nullptr),
      text_(other.text_), first_(other.first_), count_(other.count_)
{
    if (text_)
        text_->Retain();
}

PropertyList::PropertyList(PropertyList&& other) noexcept
    : records_(std::move(other.records_)), text_(std::exchange(other.text_, nullptr)),
      first_(std::exchange(other.first_, 0)), count_(std::exchange(other.count_, 0))
{
}

PropertyList& PropertyList::operator=(const PropertyList& other)
{
    if (this != &other)
        *this = PropertyList(other);
    return *this;
}

PropertyList& PropertyList::operator=(PropertyList&& other) noexcept
{
    if (this != &other) {
        Release();
        records_ = std::move(other.records_);
        text_ = std::exchange(other.text_, nullptr);
        first_ = std::exchange(other.first_, 0);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

PropertyList::~PropertyList()
{
    Release();
}

void PropertyList::Release() const
{
    if (text_)
        text_->Release();
    text_ = nullptr;
    first_ = 0;
    count_ = 0;
}

std::vector<Property>& PropertyList::Records() const
{
    if (!records_)
        records_ = std::make_unique<std::vector<Property>>();
    return *records_;
}

template <typename Visitor>
void PropertyList::ForEach(Visitor visit) const
{
    if (!text_) {
        if (!records_)
            return;
        for (const Property& property : *records_) {
            if (!visit(std::string_view(property.key), std::string_view(property.value)))
                return;
        }
        return;
    }
    for (std::uint32_t i = first_; i < first_ + count_; ++i) {
        const PackedProperty& entry = text_->Entry(i);
        if (!visit(text_->Key(entry.keyIndex), text_->At(entry.valueOffset, entry.valueLength)))
            return;
    }
}

void PropertyList::Unpack() const
{
    if (!text_)
        return;
    auto records = std::make_unique<std::vector<Property>>();
    records->reserve(count_);
    ForEach([&records](std::string_view key, std::string_view value) {
        records->push_back(Property{std::string(key), std::string(value)});
        return true;
    });
    Release();
    records_ = std::move(records);
}

Property* PropertyList::FindProperty(std::string_view key)
{
    Unpack();
    for (Property& property : Records()) {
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
    Records().push_back(Property{std::string(key), std::string(value)});
}

void PropertyList::CopyTo(PropertyList& target) const
{
    target = *this;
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
        for (const Property& property : Records())
            appendLine(property.key, property.value);
        return;
    }
    for (std::uint32_t i = first_; i < first_ + count_; ++i) {
        const PackedProperty& entry = text_->Entry(i);
        appendLine(text_->Key(entry.keyIndex), text_->At(entry.valueOffset, entry.valueLength));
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
    return Records()[index];
}

std::vector<Property>::const_iterator PropertyList::begin() const
{
    Unpack();
    return Records().begin();
}

std::vector<Property>::const_iterator PropertyList::end() const
{
    Unpack();
    return Records().end();
}

void PropertyList::Truncate(std::size_t count)
{
    if (!text_) {
        if (records_ && count < records_->size())
            records_->resize(count);
        return;
    }
    if (count < count_)
        count_ = static_cast<std::uint32_t>(count);
    if (count_ == 0)
        Release();
}

void PropertyList::AppendLoaded(LoadedText& text, std::string_view key, std::string_view value)
{
    // The run can grow in place only while it ends the table: entries after
    // it belong to other lists.
    const bool packable = key.size() <= kPackedLengthLimit && value.size() <= kPackedLengthLimit &&
                          (text_ ? text_ == &text && first_ + count_ == text.entryCount() : size() == 0);
    PackedProperty entry{};
    if (packable && text.StoreKey(key, entry.keyIndex) && text.Store(value, entry.valueOffset)) {
        entry.valueLength = static_cast<std::uint16_t>(value.size());
        if (text.AppendEntry(entry)) {
            if (!text_) {
                text.Retain();
                text_ = &text;
                first_ = text.entryCount() - 1;
                records_.reset();
            }
            ++count_;
            return;
        }
    }
    SetValue(key, value, true);
}

}  // namespace kestrin
