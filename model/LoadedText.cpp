#include "model/LoadedText.h"

#include <cstdint>
#include <functional>

namespace kestrin {

bool LoadedText::Append(std::string_view key, std::string_view value)
{
    PackedProperty entry{};
    if (key.size() > UINT16_MAX || value.size() > UINT16_MAX || !Locate(key, entry.keyOffset) ||
        !Locate(value, entry.valueOffset))
        return false;
    entry.keyLength = static_cast<std::uint16_t>(key.size());
    entry.valueLength = static_cast<std::uint16_t>(value.size());
    entries_.push_back(entry);
    return true;
}

bool LoadedText::Locate(std::string_view text, std::uint32_t& offset)
{
    const auto* start = reinterpret_cast<const unsigned char*>(text.data());
    // std::less orders pointers into different blocks as well.
    const std::less<const unsigned char*> before;
    if (!before(start, file.begin()) && !before(file.end(), start + text.size())) {
        offset = static_cast<std::uint32_t>(start - file.begin());
        return true;
    }
    const std::uint64_t end = std::uint64_t{file.length} + built_.size();
    if (end + text.size() > UINT32_MAX)
        return false;
    offset = static_cast<std::uint32_t>(end);
    built_.append(text);
    return true;
}

std::string_view LoadedText::At(std::uint32_t offset, std::uint16_t length) const
{
    if (offset < file.length)
        return std::string_view(reinterpret_cast<const char*>(file.begin()) + offset, length);
    return std::string_view(built_).substr(offset - file.length, length);
}

std::string_view LoadedText::Key(std::uint32_t entry) const
{
    return At(entries_[entry].keyOffset, entries_[entry].keyLength);
}

std::string_view LoadedText::Value(std::uint32_t entry) const
{
    return At(entries_[entry].valueOffset, entries_[entry].valueLength);
}

}  // namespace kestrin
