#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class SafeFileWriter;

struct Property {
    std::string key;
    std::string value;

    bool operator==(const Property&) const = default;
};

// Key/value pairs in the order they were read or appended. A key may stand
// more than once; every lookup sees the first, compared without regard to
// letter case.
class PropertyList {
public:
    Property* FindProperty(std::string_view key);
    const Property* FindProperty(std::string_view key) const;

    // The first value stored under `key`, or nullptr.
    const std::string* GetValue(std::string_view key) const;

    // Replaces the first value under `key` (the stored key keeps its case and
    // place), or appends the pair; with alwaysAppend it always appends.
    void SetValue(std::string_view key, std::string_view value, bool alwaysAppend = false);

    // Makes `target` an exact copy of this list.
    void CopyTo(PropertyList& target) const;

    // One line "<prefix><key> <value>" CR LF per property; nothing without a file.
    void WriteProperties(SafeFileWriter* file, std::string_view prefix) const;

    std::size_t size() const { return properties_.size(); }
    bool empty() const { return properties_.empty(); }
    const Property& operator[](std::size_t index) const { return properties_[index]; }
    std::vector<Property>::const_iterator begin() const { return properties_.begin(); }
    std::vector<Property>::const_iterator end() const { return properties_.end(); }

private:
    std::vector<Property> properties_;
};

}  // namespace kestrin
