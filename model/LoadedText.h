#pragma once

#include "script/FileBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// One property as a load stored it: where its key and its value lie in the
// load's texts.
struct PackedProperty {
    std::uint32_t keyOffset;
    std::uint32_t valueOffset;
    std::uint16_t keyLength;
    std::uint16_t valueLength;
};
// A settings file gives millions of properties: this is what each costs.
static_assert(sizeof(PackedProperty) == 12);

// The texts of one load and the table of the properties it read. The file's
// bytes, as read, are the text store: a key or value that stands in the file
// as it is stored is known by its place there, and only the few texts the
// loader had to build (a value whose tokens a tab separated, a name without
// its quotes) are kept after the file. PropertyLists hold runs of the table
// and share ownership of the whole; nothing in it changes once written.
class LoadedText {
public:
    // The loader reads the file into here before it stores any property.
    FileBuffer file;

    // Stores one property at the end of the table; false when its texts
    // cannot be numbered (beyond 4 GiB of texts or 64 KiB for one text).
    bool Append(std::string_view key, std::string_view value);

    std::uint32_t entryCount() const { return static_cast<std::uint32_t>(entries_.size()); }
    std::string_view Key(std::uint32_t entry) const;
    std::string_view Value(std::uint32_t entry) const;

private:
    bool Locate(std::string_view text, std::uint32_t& offset);
    std::string_view At(std::uint32_t offset, std::uint16_t length) const;

    std::string built_;  // texts not in the file, at offsets from file.length on
    std::vector<PackedProperty, HugePageAllocator<PackedProperty>> entries_;
};

}  // namespace kestrin
