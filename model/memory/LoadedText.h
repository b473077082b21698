#pragma once

#include "script/FileBytes.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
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
// of those properties. A value is a view into the file's own bytes, which
// the texts hold; the few values that are not the file's bytes as they
// stand (a name without its quotes, tokens that a tab separated) and every
// key are copied into blocks of their own, after the file's bytes in one
// range of offsets. A key, which repeats every few lines, is stored once
// and numbered. The MaterialDatabase that loads it owns it, shared with
// copies of that table; PropertyLists hold runs of its table as views. The
// table only grows, and nothing in it changes once written.
class LoadedText {
public:
    // The texts of a load from `file` (none: every text is copied), whose
    // property lines begin with `linePrefix` (none: lines are not viewed whole).
    explicit LoadedText(std::shared_ptr<const FileBytes> file = nullptr, std::string_view linePrefix = {});

    // Stores one property at the end of the table; false when its texts
    // cannot be numbered (4 GiB of file and texts, 64 Ki keys or a value of 64 KiB).
    bool Append(std::string_view key, std::string_view value);

    std::uint32_t entryCount() const { return entryCount_; }
    std::string_view Key(std::uint32_t entry) const { return keys_[Entry(entry).keyIndex]; }
    std::string_view Value(std::uint32_t entry) const
    {
        const PackedProperty& stored = Entry(entry);
        if (stored.valueOffset < fileSize_)
            return std::string_view(fileData_ + stored.valueOffset, stored.valueLength);
        if (stored.valueLength == 0)
            return {};
        const std::uint32_t offset = stored.valueOffset - fileSize_;
        return std::string_view(copiedBlocks_[offset >> kCopiedBlockBits].get() + (offset & (kCopiedBlockBytes - 1)),
                                stored.valueLength);
    }
    // Lines of the file as a save writes them: "<linePrefix><key> <value>"
    // CR LF. A list may hold a run of such lines instead of entries.
    std::string_view linePrefix() const { return linePrefix_; }
    // Where `line` (a view of the file's bytes) begins in the file, when it
    // is followed by CR LF there and lines may be viewed whole.
    bool FindLine(std::string_view line, std::uint32_t& offset) const
    {
        const auto lineAt = reinterpret_cast<std::uintptr_t>(line.data());
        const auto fileAt = reinterpret_cast<std::uintptr_t>(fileData_);
        if (linePrefix_.empty() || line.empty() || lineAt < fileAt || lineAt - fileAt + line.size() + 2 > fileSize_)
            return false;
        const std::size_t end = lineAt - fileAt + line.size();
        offset = static_cast<std::uint32_t>(lineAt - fileAt);
        return fileData_[end] == '\r' && fileData_[end + 1] == '\n';
    }
    // The key and value of the line `index` of the `bytes` bytes of lines at
    // `offset`; every search stays within those bytes, whatever they hold.
    std::pair<std::string_view, std::string_view> LineAt(std::uint32_t offset, std::uint32_t bytes,
                                                         std::size_t index) const;
    // How many bytes the first `count` of the lines at `offset` take, line ends included.
    std::uint32_t LinesLength(std::uint32_t offset, std::uint32_t bytes, std::size_t count) const;
    std::string_view FileText(std::uint32_t offset, std::uint32_t bytes) const { return {fileData_ + offset, bytes}; }
    // Takes back the last `count` entries (their texts stay).
    void DropLastEntries(std::uint32_t count) { entryCount_ -= count; }

    // Whether the file's bytes lost a page to another program (see FileBytes).
    bool damaged() const { return file_ && file_->damaged(); }
    // The file's bytes, which FileText views; none when every text is copied.
    const FileBytes* file() const { return file_.get(); }

private:
    // Each block of copied texts has 64 KiB of offsets, the longest text a
    // block takes. The first blocks hold less: 4 KiB, doubled for each next
    // one up to the whole 64 KiB (a longer text gets a whole block), so that
    // a small file's keys take one small block. Gain: the define loader's
    // fuzz target 7,600 against 6,640 inputs a second (README, Performance:
    // "small first blocks for a load's texts").
    static constexpr unsigned kCopiedBlockBits = 16;
    static constexpr std::size_t kCopiedBlockBytes = std::size_t{1} << kCopiedBlockBits;
    static constexpr std::size_t kFirstCopiedBytes = 4096;
    static constexpr unsigned kEntryBlockBits = 21;
    static constexpr std::uint32_t kEntriesPerBlock = (std::size_t{1} << kEntryBlockBits) / sizeof(PackedProperty);
    // The first block starts at 4 KiB and doubles, moved each time, until it
    // is as large as the others: a small file's load asks for a few pages
    // instead of 2 MiB, which a sanitizer build maps, poisons and unmaps on
    // every load. Gain: the fuzz targets 5,709 against 2,546 (define loader),
    // 8,212 against 2,692 (settings loader), 1,325 against 426 (round trip)
    // inputs a second (README, Performance: "small first blocks for a load's texts").
    static constexpr std::uint32_t kFirstEntries = 4096 / sizeof(PackedProperty);
    static_assert(kEntriesPerBlock % kFirstEntries == 0 && std::has_single_bit(kEntriesPerBlock / kFirstEntries));

    bool Store(std::string_view text, std::uint32_t& offset);
    void MakeRoomForEntry();
    bool StoreKey(std::string_view key, std::uint16_t& index);
    const PackedProperty& Entry(std::uint32_t entry) const
    {
        return entryBlocks_[entry / kEntriesPerBlock][entry % kEntriesPerBlock];
    }

    std::shared_ptr<const FileBytes> file_;
    std::string_view linePrefix_;
    const char* fileData_ = nullptr;
    std::uint32_t fileSize_ = 0;
    // Blocks are never moved or freed before the whole, so views into them
    // stay valid as long as the LoadedText.
    std::vector<std::unique_ptr<char[]>> copiedBlocks_;
    std::size_t copiedUsed_ = 0;      // in the last block
    std::size_t copiedCapacity_ = 0;  // of the last block
    std::vector<std::string_view> keys_;          // by number, in copiedBlocks_
    std::unordered_map<std::string_view, std::uint16_t> keyIndexes_;
    std::vector<std::unique_ptr<PackedProperty[]>> entryBlocks_;
    std::uint32_t entryCount_ = 0;
    std::uint32_t entryCapacity_ = 0;
};

}  // namespace kestrin
