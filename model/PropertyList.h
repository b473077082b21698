#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
// A list filled by a loader keeps its properties packed: a run of the load's
// property table (see LoadedText), shared with the list's copies. The
// operations that hand out a Property (FindProperty, GetValue, operator[],
// begin, end) turn the list into Property records first; the rest work on
// the packed form as it is, and a change turns the list into records only
// when it really changes something.
class PropertyList {
public:
    PropertyList() = default;
    PropertyList(const PropertyList& other);
    PropertyList(PropertyList&& other) noexcept;
    PropertyList& operator=(const PropertyList& other);
    PropertyList& operator=(PropertyList&& other) noexcept;
    ~PropertyList();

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

    std::size_t size() const { return text_ ? count_ : (records_ ? records_->size() : 0); }
    bool empty() const { return size() == 0; }
    const Property& operator[](std::size_t index) const;
    std::vector<Property>::const_iterator begin() const;
    std::vector<Property>::const_iterator end() const;

    // What GetValue finds, as a view that stays valid until the list changes;
    // the list stays packed.
    std::optional<std::string_view> FindValue(std::string_view key) const;

    // The loaders' append: the same as SetValue(key, value, true), with the
    // texts copied into `text`.
    void AppendLoaded(LoadedText& text, std::string_view key, std::string_view value);

    // Drops the properties from position `count` on; a failed load's undo.
    void Truncate(std::size_t count);

    // The lines WriteProperties writes, appended to `out`; the value of the
    // first property whose key matches `quotedKey` goes between double quotes.
    void AppendLines(std::string& out, std::string_view prefix,
                     std::optional<std::string_view> quotedKey = std::nullopt) const;

private:
    // Calls visit(key, value) for each property in order until it returns false.
    template <typename Visitor>
    void ForEach(Visitor visit) const;
    // Turns a packed list into Property records; the contents stay the same.
    void Unpack() const;
    // The Property records, made when first asked for.
    std::vector<Property>& Records() const;
    void Release() const;

    // A settings file gives every material hundreds of cells, each with a
    // list: the list is kept to 24 bytes.
    mutable std::unique_ptr<std::vector<Property>> records_;  // empty while packed
    mutable LoadedText* text_ = nullptr;  // while packed: the load's texts, counted
    mutable std::uint32_t first_ = 0;     // the run of text_'s table
    mutable std::uint32_t count_ = 0;
};

}  // namespace kestrin
