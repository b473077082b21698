#pragma once

#include "script/FileBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// One property as the loaders store it: where its key and value lie.
struct PackedProperty {
    std::uint32_t keyOffset;
    std::uint32_t valueOffset;
    std::uint16_t keyLength;
    std::uint16_t valueLength;
};

// The bytes of a loaded file, kept for as long as a property points into
// them, together with the properties read from it.
//
// Texts are known by their offset: first the file's own bytes, then the few
// texts that do not stand in the file as they are (a value whose tokens were
// separated by a tab, a name without its quotes).
//
// The properties lie in one table that only grows. A PropertyList holds a
// run of it; runs may be shared by copies of a list, so an entry is never
// changed once written.
class LoadedText {
public:
    explicit LoadedText(FileBuffer&& file);

    // The offset of `text`: where it lies in the file, or where it was
    // copied to among the extra texts. False when offsets run out of 32 bits.
    bool Place(std::string_view text, std::uint32_t& offset)
    {
        const auto file = reinterpret_cast<std::uintptr_t>(bytes_.get());
        const auto start = reinterpret_cast<std::uintptr_t>(text.data());
        if (start >= file && start + text.size() <= file + length_) {
            offset = static_cast<std::uint32_t>(start - file);
            return true;
        }
        return PlaceExtra(text, offset);
    }
    std::string_view At(std::uint32_t offset, std::uint32_t length) const
    {
        if (offset < length_)
            return std::string_view(reinterpret_cast<const char*>(bytes_.get()) + offset, length);
        return std::string_view(extra_.data() + (offset - length_), length);
    }

    // The file's own bytes.
    std::string_view fileBytes() const { return std::string_view(reinterpret_cast<const char*>(bytes_.get()), length_); }

    const PackedProperty& Entry(std::uint32_t index) const
    {
        return reinterpret_cast<const PackedProperty*>(blocks_[index / kEntriesPerBlock].get())[index % kEntriesPerBlock];
    }
    std::uint32_t entryCount() const { return entryCount_; }
    // Appends an entry to the table; false when the table is full.
    bool AppendEntry(const PackedProperty& entry)
    {
        const std::uint32_t slot = entryCount_ % kEntriesPerBlock;
        if (slot == 0 && !AddBlock())
            return false;
        reinterpret_cast<PackedProperty*>(blocks_.back().get())[slot] = entry;
        ++entryCount_;
        return true;
    }

private:
    bool PlaceExtra(std::string_view text, std::uint32_t& offset);
    bool AddBlock();

    static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
    static constexpr std::uint32_t kEntriesPerBlock = kBlockBytes / sizeof(PackedProperty);

    FileBlock bytes_;
    std::uint32_t length_;
    std::string extra_;
    std::vector<FileBlock> blocks_;
    std::uint32_t entryCount_ = 0;
};

}  // namespace kestrin
