#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class LoadedText;
class SafeFileWriter;

struct Property {
    std::string key;
    std::string value;

    bool operator==(const Property&) const = default;
};

// Key/value pairs in the order they were read or appended. A key may stand
// more than once; every lookup sees the first, compared without regard to
// letter case.
//
// A list filled by the settings loader keeps its texts packed: offsets into
// the loaded file, shared by every cell of that file and by their copies.
// The operations that hand out a Property (FindProperty, GetValue,
// operator[], begin) turn the list into ordinary Property records first;
// appending, replacing a value with an equal one, copying and writing work on
// the packed form as it is.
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

    std::size_t size() const { return text_ ? packed_.size() : properties_.size(); }
    bool empty() const { return size() == 0; }
    const Property& operator[](std::size_t index) const;
    std::vector<Property>::const_iterator begin() const;
    std::vector<Property>::const_iterator end() const;

    // The settings loader's append: `key` lies in `text`'s file, `value` in
    // it or anywhere else. The same as SetValue(key, value, true).
    void AppendLoaded(const std::shared_ptr<LoadedText>& text, std::string_view key, std::string_view value);

    // The lines WriteProperties writes, appended to `out`.
    void AppendLines(std::string& out, std::string_view prefix) const;

private:
    struct PackedProperty {
        std::uint32_t keyOffset;
        std::uint32_t valueOffset;
        std::uint16_t keyLength;
        std::uint16_t valueLength;
    };

    std::string_view KeyOf(const PackedProperty& property) const;
    std::string_view ValueOf(const PackedProperty& property) const;
    // Turns a packed list into Property records; the contents stay the same.
    void Unpack() const;

    mutable std::vector<Property> properties_;  // empty while the list is packed
    mutable std::shared_ptr<const LoadedText> text_;  // set while the list is packed
    mutable std::vector<PackedProperty> packed_;
};

}  // namespace kestrin
