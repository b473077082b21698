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

bool LoadedText::StoreKey(std::string_view key, std::uint32_t& offset)
{
    // A file uses a handful of keys over and over; most are found here.
    std::size_t slot = key.size();
    if (!key.empty())
        slot = slot * 31 + static_cast<unsigned char>(key[0]) * 7 + static_cast<unsigned char>(key.back());
    slot %= recentKeys_.size();
    if (recentLengths_[slot] == key.size() + 1 && At(recentKeys_[slot], static_cast<std::uint32_t>(key.size())) == key) {
        offset = recentKeys_[slot];
        return true;
    }
    if (const auto known = keys_.find(key); known != keys_.end()) {
        offset = known->second;
    } else {
        if (!Store(key, offset))
            return false;
        keys_.emplace(At(offset, static_cast<std::uint32_t>(key.size())), offset);
    }
    if (key.size() < UINT16_MAX) {
        recentKeys_[slot] = offset;
        recentLengths_[slot] = static_cast<std::uint16_t>(key.size() + 1);
    }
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
