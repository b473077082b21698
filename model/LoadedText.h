#pragma once

#include "script/FileBuffer.h"

#include <array>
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

// The texts of the properties that one load read from a file, and a table of
// those properties, kept for as long as a PropertyList refers to them.
//
// Texts are copied into large blocks and known by their offset; a key, which
// repeats on every few lines, is stored once. The property table only grows:
// a PropertyList holds a run of it, runs may be shared by copies of a list,
// and an entry is never changed once written.
class LoadedText {
public:
    // Counted references: each packed PropertyList holds one, and the loader
    // one while it runs; the last to let go deletes the texts.
    void Retain() { ++references_; }
    void Release()
    {
        if (--references_ == 0)
            delete this;
    }

    // Stores a copy of `text` and gives its offset; false when the blocks are
    // full (4 GB of texts).
    bool Store(std::string_view text, std::uint32_t& offset);
    // Numbers a key: an equal key stored before gives its number. False when
    // the load has more distinct keys than a number holds.
    bool StoreKey(std::string_view key, std::uint16_t& index);
    std::string_view Key(std::uint16_t index) const { return At(keys_[index].offset, keys_[index].length); }

    std::string_view At(std::uint32_t offset, std::uint32_t length) const
    {
        return std::string_view(reinterpret_cast<const char*>(textBlocks_[offset >> kTextBlockBits].get()) +
                                    (offset & (kTextBlockBytes - 1)),
                                length);
    }

    const PackedProperty& Entry(std::uint32_t index) const
    {
        return reinterpret_cast<const PackedProperty*>(entryBlocks_[index / kEntriesPerBlock].get())[index % kEntriesPerBlock];
    }
    std::uint32_t entryCount() const { return entryCount_; }
    // Appends an entry to the table; false when the table is full.
    bool AppendEntry(const PackedProperty& entry)
    {
        const std::uint32_t slot = entryCount_ % kEntriesPerBlock;
        if (slot == 0 && !AddEntryBlock())
            return false;
        reinterpret_cast<PackedProperty*>(entryBlocks_.back().get())[slot] = entry;
        ++entryCount_;
        return true;
    }

private:
    bool AddEntryBlock();

    static constexpr unsigned kTextBlockBits = 21;
    static constexpr std::size_t kTextBlockBytes = std::size_t{1} << kTextBlockBits;
    static constexpr std::size_t kEntryBlockBytes = std::size_t{2} << 20;
    static constexpr std::uint32_t kEntriesPerBlock = kEntryBlockBytes / sizeof(PackedProperty);

    std::size_t references_ = 0;
    std::vector<FileBlock> textBlocks_;
    std::size_t textUsed_ = kTextBlockBytes;  // in the last block
    std::vector<FileBlock> entryBlocks_;
    std::uint32_t entryCount_ = 0;
    // Every key stored, by number and by text, and the last few looked up,
    // by a cheap hash.
    struct StoredKey {
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<StoredKey> keys_;
    std::unordered_map<std::string_view, std::uint16_t> keyIndexes_;
    std::array<std::uint32_t, 64> recentKeys_{};  // key number + 1; 0 for none
};

// The loader's own reference to the texts of one load.
class LoadedTextHolder {
public:
    LoadedTextHolder() : text_(new LoadedText) { text_->Retain(); }
    ~LoadedTextHolder() { text_->Release(); }
    LoadedTextHolder(const LoadedTextHolder&) = delete;
    LoadedTextHolder& operator=(const LoadedTextHolder&) = delete;
    LoadedText& operator*() const { return *text_; }

private:
    LoadedText* text_;
};

}  // namespace kestrin
