#include "model/LoadedText.h"

#include <cstring>

namespace kestrin {

bool LoadedText::Store(std::string_view text, std::uint32_t& offset)
{
    if (text.size() > kTextBlockBytes)
        return false;
    if (kTextBlockBytes - textUsed_ < text.size()) {
        if (textBlocks_.size() == (std::size_t{1} << (32 - kTextBlockBits)))
            return false;
        textBlocks_.push_back(AllocateFileBlock(kTextBlockBytes));
        textUsed_ = 0;
    }
    if (!text.empty())
        std::memcpy(textBlocks_.back().get() + textUsed_, text.data(), text.size());
    offset = static_cast<std::uint32_t>(((textBlocks_.size() - 1) << kTextBlockBits) | textUsed_);
    textUsed_ += text.size();
    return true;
}

bool LoadedText::StoreKey(std::string_view key, std::uint16_t& index)
{
    // A file uses a handful of keys over and over; most are found here.
    std::size_t slot = key.size();
    if (!key.empty())
        slot = slot * 31 + static_cast<unsigned char>(key[0]) * 7 + static_cast<unsigned char>(key.back());
    slot %= recentKeys_.size();
    if (const std::uint32_t recent = recentKeys_[slot]; recent != 0 && Key(static_cast<std::uint16_t>(recent - 1)) == key) {
        index = static_cast<std::uint16_t>(recent - 1);
        return true;
    }
    if (const auto known = keyIndexes_.find(key); known != keyIndexes_.end()) {
        index = known->second;
    } else {
        std::uint32_t offset = 0;
        if (keys_.size() > UINT16_MAX || !Store(key, offset))
            return false;
        index = static_cast<std::uint16_t>(keys_.size());
        keys_.push_back({offset, static_cast<std::uint32_t>(key.size())});
        keyIndexes_.emplace(Key(index), index);
    }
    recentKeys_[slot] = std::uint32_t{index} + 1;
    return true;
}

bool LoadedText::AddEntryBlock()
{
    if (entryCount_ > UINT32_MAX - kEntriesPerBlock)
        return false;
    entryBlocks_.push_back(AllocateFileBlock(kEntryBlockBytes));
    return true;
}

}  // namespace kestrin
