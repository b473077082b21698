/*
 * Packs properties into fixed-size entries that reach their texts through 32-bit offsets: those
 * below fileSize_ point into the file, the rest into copied blocks. Append numbers the key through
 * StoreKey, then refers to the value in the file or copies it with Store, and counts the entry
 * last, so a failed call adds none. LineAt and LinesLength use no entries and scan runs of the
 * file's lines instead.
 */
#include "model/memory/LoadedText.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

// The initialisers read file_, not the parameter it was moved from, which works because file_ is
// declared first. linePrefix is kept as a view, so its characters must outlive this object.
LoadedText::LoadedText(std::shared_ptr<const FileBytes> file, std::string_view linePrefix)
    : file_(std::move(file)),
      linePrefix_(file_ ? linePrefix : std::string_view()),
      fileData_(file_ ? reinterpret_cast<const char*>(file_->data()) : nullptr),
      fileSize_(file_ ? file_->size() : 0)
{
}

bool LoadedText::Append(std::string_view key, std::string_view value)
{
    PackedProperty entry{};
    // These limits are tested before StoreKey, so an oversized value or a full table leaves no new
    // key behind.
    if (value.size() > UINT16_MAX || entryCount_ == UINT32_MAX || !StoreKey(key, entry.keyIndex))
        return false;
    const auto valueAt = reinterpret_cast<std::uintptr_t>(value.data());
    const auto fileAt = reinterpret_cast<std::uintptr_t>(fileData_);
    // An empty value goes to Store whatever its address, and gets fileSize_ as its offset.
    if (!value.empty() && fileData_ && valueAt >= fileAt && valueAt - fileAt + value.size() <= fileSize_)
        entry.valueOffset = static_cast<std::uint32_t>(valueAt - fileAt);
    else if (!Store(value, entry.valueOffset))
        return false;
    entry.valueLength = static_cast<std::uint16_t>(value.size());
    if (entryCount_ == entryCapacity_)
        MakeRoomForEntry();
    entryBlocks_.back()[entryCount_ % kEntriesPerBlock] = entry;
    ++entryCount_;
    return true;
}

void LoadedText::MakeRoomForEntry()
{
    // From here blocks are added whole and no entry moves; the first block alone grows by copying,
    // from 512 entries through nine doublings to 262,144.
    if (entryCapacity_ >= kEntriesPerBlock) {
        entryBlocks_.push_back(std::make_unique_for_overwrite<PackedProperty[]>(kEntriesPerBlock));
        entryCapacity_ += kEntriesPerBlock;
        return;
    }
    const std::uint32_t grown = entryCapacity_ == 0 ? kFirstEntries : entryCapacity_ * 2;
    auto first = std::make_unique_for_overwrite<PackedProperty[]>(grown);
    if (entryBlocks_.empty()) {
        entryBlocks_.push_back(std::move(first));
    } else {
        std::copy_n(entryBlocks_[0].get(), entryCount_, first.get());
        entryBlocks_[0] = std::move(first);
    }
    entryCapacity_ = grown;
}

std::pair<std::string_view, std::string_view> LoadedText::LineAt(std::uint32_t offset, std::uint32_t bytes,
                                                                 std::size_t index) const
{
    const char* line = fileData_ + offset;
    const char* const end = line + bytes;
    for (; index > 0 && line != end; --index) {
        const void* lineEnd = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        line = lineEnd ? static_cast<const char*>(lineEnd) + 1 : end;
    }
    const void* cr = std::memchr(line, '\r', static_cast<std::size_t>(end - line));
    const char* const lineEnd = cr ? static_cast<const char*>(cr) : end;
    // The prefix is skipped by length, not compared, and only the first space splits: with a
    // prefix of four characters, "set a 1 2" gives key "a" and value "1 2". A line shorter than
    // the prefix, or an index past the run, gives two empty views.
    const char* const key = line + std::min(linePrefix_.size(), static_cast<std::size_t>(lineEnd - line));
    const void* blank = std::memchr(key, ' ', static_cast<std::size_t>(lineEnd - key));
    const char* const keyEnd = blank ? static_cast<const char*>(blank) : lineEnd;
    const char* const value = keyEnd == lineEnd ? lineEnd : keyEnd + 1;
    return {std::string_view(key, static_cast<std::size_t>(keyEnd - key)),
            std::string_view(value, static_cast<std::size_t>(lineEnd - value))};
}

std::uint32_t LoadedText::LinesLength(std::uint32_t offset, std::uint32_t bytes, std::size_t count) const
{
    const char* const start = fileData_ + offset;
    const char* line = start;
    const char* const end = start + bytes;
    // A count beyond the run stops at its end, so the result is at most `bytes`.
    for (; count > 0 && line != end; --count) {
        const void* lineEnd = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        line = lineEnd ? static_cast<const char*>(lineEnd) + 1 : end;
    }
    return static_cast<std::uint32_t>(line - start);
}

bool LoadedText::Store(std::string_view text, std::uint32_t& offset)
{
    if (text.empty()) {
        // Past the file's bytes, where the length alone makes it empty.
        offset = fileSize_;
        return true;
    }
    if (text.size() > kCopiedBlockBytes)
        return false;
    if (copiedCapacity_ - copiedUsed_ < text.size()) {
        // Every block takes 64 KiB of offsets even when it holds less, so the high bits alone find
        // the block.
        const std::uint64_t nextStart = std::uint64_t{fileSize_} + copiedBlocks_.size() * kCopiedBlockBytes;
        if (nextStart + kCopiedBlockBytes > UINT32_MAX)
            return false;
        const std::size_t grown = copiedCapacity_ == 0 ? kFirstCopiedBytes : copiedCapacity_ * 2;
        // A first text of 10,000 bytes does not fit in 4,096, so its block gets the full 65,536.
        copiedCapacity_ = grown >= text.size() ? std::min(grown, kCopiedBlockBytes) : kCopiedBlockBytes;
        copiedBlocks_.push_back(std::make_unique_for_overwrite<char[]>(copiedCapacity_));
        copiedUsed_ = 0;
    }
    std::memcpy(copiedBlocks_.back().get() + copiedUsed_, text.data(), text.size());
    // With a file of 1,000 bytes and 24 bytes used in the second block, this is 1,000 + 65,536 +
    // 24 = 66,560.
    offset = static_cast<std::uint32_t>(fileSize_ + ((copiedBlocks_.size() - 1) << kCopiedBlockBits) + copiedUsed_);
    copiedUsed_ += text.size();
    return true;
}

bool LoadedText::StoreKey(std::string_view key, std::uint16_t& index)
{
    if (const auto known = keyIndexes_.find(key); known != keyIndexes_.end()) {
        index = known->second;
        return true;
    }
    // Numbers run from 0 to 65,535; known keys are still found above once these are used up.
    if (keys_.size() > UINT16_MAX)
        return false;
    std::string_view stored;
    if (!key.empty()) {
        std::uint32_t offset = 0;
        if (!Store(key, offset))
            return false;
        offset -= fileSize_;
        stored = std::string_view(copiedBlocks_[offset >> kCopiedBlockBits].get() + (offset & (kCopiedBlockBytes - 1)),
                                  key.size());
    }
    index = static_cast<std::uint16_t>(keys_.size());
    keys_.push_back(stored);
    // The map must view the stored copy, since the caller's text may be gone by the next lookup.
    keyIndexes_.emplace(stored, index);
    return true;
}

}  // namespace kestrin
