/*
 * Packs the properties of a loaded file into large blocks. Append writes one fixed-size entry per
 * property, holding the key's index and the value's offset and length. Store places the text and
 * StoreKey numbers each new key. Entries and texts fill separate lists of blocks.
 */
#include "model/LoadedText.h"

#include <cstring>

namespace kestrin {

LoadedText::LoadedText(std::uint64_t fileBytes)
    : firstBlocks_(fileBytes < kTextBlockBytes / 2 ? HugePages::Withhold : HugePages::Offer)
{
}

bool LoadedText::Append(std::string_view key, std::string_view value)
{
    PackedProperty entry{};
    // A value of 65535 bytes still fits the length field. When Store fails, a key added just
    // before stays and can be reused.
    if (value.size() > UINT16_MAX || entryCount_ == UINT32_MAX || !StoreKey(key, entry.keyIndex) ||
        !Store(value, entry.valueOffset))
        return false;
    entry.valueLength = static_cast<std::uint16_t>(value.size());
    const std::uint32_t slot = entryCount_ % kEntriesPerBlock;
    if (slot == 0)
        entryBlocks_.push_back(MakeHugePageBlock(kTextBlockBytes, entryBlocks_.empty() ? firstBlocks_ : HugePages::Offer));
    reinterpret_cast<PackedProperty*>(entryBlocks_.back().get())[slot] = entry;
    ++entryCount_;
    return true;
}

bool LoadedText::Store(std::string_view text, std::uint32_t& offset)
{
    if (text.empty()) {
        offset = 0;
        return true;
    }
    if (text.size() > kTextBlockBytes)
        return false;
    // A text never spans two blocks: a rest too short for it stays unused. The cap on blocks keeps
    // block number and position within 32 bits.
    if (kTextBlockBytes - textUsed_ < text.size()) {
        if (textBlocks_.size() == (std::size_t{1} << (32 - kTextBlockBits)))
            return false;
        textBlocks_.push_back(MakeHugePageBlock(kTextBlockBytes, textBlocks_.empty() ? firstBlocks_ : HugePages::Offer));
        textUsed_ = 0;
    }
    std::memcpy(textBlocks_.back().get() + textUsed_, text.data(), text.size());
    offset = static_cast<std::uint32_t>(((textBlocks_.size() - 1) << kTextBlockBits) | textUsed_);
    textUsed_ += text.size();
    return true;
}

bool LoadedText::StoreKey(std::string_view key, std::uint16_t& index)
{
    if (const auto known = keyIndexes_.find(key); known != keyIndexes_.end()) {
        index = known->second;
        return true;
    }
    std::uint32_t offset = 0;
    // 65536 keys fit, with indexes 0 to 65535.
    if (keys_.size() > UINT16_MAX || !Store(key, offset))
        return false;
    index = static_cast<std::uint16_t>(keys_.size());
    const unsigned char* block = key.empty() ? nullptr : textBlocks_[offset >> kTextBlockBits].get();
    // The view refers to the stored copy, so it does not depend on the caller's text.
    keys_.push_back(key.empty() ? std::string_view()
                                : std::string_view(reinterpret_cast<const char*>(block) + (offset & (kTextBlockBytes - 1)),
                                                   key.size()));
    keyIndexes_.emplace(keys_.back(), index);
    return true;
}


}  // namespace kestrin
