#include "model/LoadedText.h"

namespace kestrin {

LoadedText::LoadedText(FileBuffer&& file) : bytes_(std::move(file.data)), length_(file.length)
{
    file.Release();
}

bool LoadedText::PlaceExtra(std::string_view text, std::uint32_t& offset)
{
    const std::uint64_t next = std::uint64_t{length_} + extra_.size();
    if (next + text.size() > UINT32_MAX)
        return false;
    extra_.append(text);
    offset = static_cast<std::uint32_t>(next);
    return true;
}

bool LoadedText::AddBlock()
{
    if (entryCount_ > UINT32_MAX - kEntriesPerBlock)
        return false;
    blocks_.push_back(AllocateFileBlock(kBlockBytes));
    return true;
}

}  // namespace kestrin
