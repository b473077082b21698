#include "model/PropertyList.h"

#include "model/CaseFold.h"
#include "model/SafeFileWriter.h"

namespace kestrin {

Property* PropertyList::FindProperty(std::string_view key)
{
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
    if (!alwaysAppend) {
        if (Property* property = FindProperty(key)) {
            property->value.assign(value);
            return;
        }
    }
    properties_.push_back(Property{std::string(key), std::string(value)});
}

void PropertyList::CopyTo(PropertyList& target) const
{
    target.properties_ = properties_;
}

void PropertyList::WriteProperties(SafeFileWriter* file, std::string_view prefix) const
{
    if (!file)
        return;
    std::string line;
    for (const Property& property : properties_) {
        line.assign(prefix).append(property.key).append(" ").append(property.value).append("\r\n");
        file->Write(line);
    }
}

}  // namespace kestrin
