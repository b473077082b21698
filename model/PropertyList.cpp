#include "model/PropertyList.h"

#include "model/CaseFold.h"
#include "model/LoadedText.h"
#include "model/SafeFileWriter.h"

#include <limits>

namespace kestrin {

namespace {

// Texts longer than this stay in Property records; the loaders' lines are
// far shorter.
constexpr std::size_t kPackedLengthLimit = std::numeric_limits<std::uint16_t>::max();

}  // namespace

std::string_view PropertyList::KeyOf(const PackedProperty& property) const
{
    return text_->At(property.keyOffset, property.keyLength);
}

std::string_view PropertyList::ValueOf(const PackedProperty& property) const
{
    return text_->At(property.valueOffset, property.valueLength);
}

void PropertyList::Unpack() const
{
    if (!text_)
        return;
    properties_.reserve(packed_.size());
    for (const PackedProperty& property : packed_)
        properties_.push_back(Property{std::string(KeyOf(property)), std::string(ValueOf(property))});
    packed_ = {};
    text_.reset();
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

void PropertyList::SetValue(std::string_view key, std::string_view value, bool alwaysAppend)
{
    if (text_ && !alwaysAppend) {
        // SaveSettings sets every cell's "createCell" to the ids it mostly
        // holds already; such a call leaves the list packed.
        for (const PackedProperty& property : packed_) {
            if (EqualsNoCase(KeyOf(property), key)) {
                if (ValueOf(property) == value)
                    return;
                break;
            }
        }
    }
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
    target.packed_ = packed_;
}

void PropertyList::AppendLines(std::string& out, std::string_view prefix) const
{
    const auto appendLine = [&out, prefix](std::string_view key, std::string_view value) {
        out.append(prefix).append(key).append(1, ' ').append(value).append("\r\n");
    };
    if (text_) {
        for (const PackedProperty& property : packed_)
            appendLine(KeyOf(property), ValueOf(property));
    } else {
        for (const Property& property : properties_)
            appendLine(property.key, property.value);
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

void PropertyList::AppendLoaded(const std::shared_ptr<LoadedText>& text, std::string_view key, std::string_view value)
{
    const bool packable = key.size() <= kPackedLengthLimit && value.size() <= kPackedLengthLimit &&
                          (text_ ? text_ == text : properties_.empty());
    PackedProperty property{};
    if (packable && text->Place(key, property.keyOffset) && text->Place(value, property.valueOffset)) {
        if (!text_) {
            text_ = text;
            packed_.reserve(8);  // a cell block holds a handful of lines
        }
        property.keyLength = static_cast<std::uint16_t>(key.size());
        property.valueLength = static_cast<std::uint16_t>(value.size());
        packed_.push_back(property);
        return;
    }
    SetValue(key, value, true);
}

}  // namespace kestrin
