#include "model/LoadedText.h"

#include <cstring>

namespace kestrin {

LoadedText::LoadedText(FileBuffer&& file) : bytes_(std::move(file.data)), length_(file.length)
{
    file.Release();
}

bool LoadedText::Place(std::string_view text, std::uint32_t& offset)
{
    const auto file = reinterpret_cast<std::uintptr_t>(bytes_.get());
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    if (start >= file && start + text.size() <= file + length_) {
        offset = static_cast<std::uint32_t>(start - file);
        return true;
    }
    const std::uint64_t next = std::uint64_t{length_} + extra_.size();
    if (next + text.size() > UINT32_MAX)
        return false;
    extra_.append(text);
    offset = static_cast<std::uint32_t>(next);
    return true;
}

bool LoadedText::AppendEntry(const PackedProperty& entry)
{
    if (entryCount_ == UINT32_MAX)
        return false;
    if (entryCount_ % kEntriesPerBlock == 0)
        blocks_.push_back(AllocateFileBlock(kBlockBytes));
    auto* block = reinterpret_cast<PackedProperty*>(blocks_.back().get());
    std::memcpy(&block[entryCount_ % kEntriesPerBlock], &entry, sizeof entry);
    ++entryCount_;
    return true;
}

}  // namespace kestrin
