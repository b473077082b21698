#pragma once

#include "script/HugePageBlock.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrin {

// One property as the loaders store it: its key by number, and where its
// value lies.
struct PackedProperty {
    std::uint32_t valueOffset;
    std::uint16_t keyIndex;
    std::uint16_t valueLength;
};
// A settings file gives millions of properties: this is what each costs.
static_assert(sizeof(PackedProperty) == 8);

// The texts of the properties that one load read from a file, and the table
// of those properties. Values are copied into large blocks and known by
// their offset; a key, which repeats every few lines, is stored once and
// numbered. The MaterialDatabase that loads it owns it, shared with copies
// of that table; PropertyLists hold runs of its table as views. The table
// only grows, and nothing in it changes once written.
class LoadedText {
public:
    // The texts of a file of `fileBytes`: a small file fills only a little
    // of the first blocks, which are then not offered for huge pages.
    explicit LoadedText(std::uint64_t fileBytes = 0);

    // Stores one property at the end of the table; false when its texts
    // cannot be numbered (4 GiB of texts, 64 Ki keys or a value of 64 KiB).
    bool Append(std::string_view key, std::string_view value);

    std::uint32_t entryCount() const { return entryCount_; }
    std::string_view Key(std::uint32_t entry) const { return keys_[Entry(entry).keyIndex]; }
    std::string_view Value(std::uint32_t entry) const
    {
        const PackedProperty& stored = Entry(entry);
        if (stored.valueLength == 0)
            return {};
        const unsigned char* block = textBlocks_[stored.valueOffset >> kTextBlockBits].get();
        return std::string_view(reinterpret_cast<const char*>(block) + (stored.valueOffset & (kTextBlockBytes - 1)),
                                stored.valueLength);
    }

private:
    static constexpr unsigned kTextBlockBits = 21;
    static constexpr std::size_t kTextBlockBytes = std::size_t{1} << kTextBlockBits;
    static constexpr std::uint32_t kEntriesPerBlock = kTextBlockBytes / sizeof(PackedProperty);

    bool Store(std::string_view text, std::uint32_t& offset);
    bool StoreKey(std::string_view key, std::uint16_t& index);
    const PackedProperty& Entry(std::uint32_t entry) const
    {
        return reinterpret_cast<const PackedProperty*>(entryBlocks_[entry / kEntriesPerBlock].get())[entry % kEntriesPerBlock];
    }

    // Blocks are never moved or freed before the whole, so views into them
    // stay valid as long as the LoadedText.
    std::vector<HugePageBlock> textBlocks_;
    std::size_t textUsed_ = kTextBlockBytes;  // in the last block
    std::vector<std::string_view> keys_;      // by number, in textBlocks_
    std::unordered_map<std::string_view, std::uint16_t> keyIndexes_;
    std::vector<HugePageBlock> entryBlocks_;
    std::uint32_t entryCount_ = 0;
    HugePages firstBlocks_;
};

}  // namespace kestrin
