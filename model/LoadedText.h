#pragma once

#include "script/FileBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kestrin {

// The bytes of a loaded settings file, kept for as long as a property points
// into them, and the few texts of that file that do not stand in it as they
// are (values whose tokens were separated by a tab). A text is known by its
// offset: first the file's bytes, then the extra texts.
class LoadedText {
public:
    explicit LoadedText(FileBuffer&& file) : bytes_(std::move(file.data)), length_(file.length) { file.Release(); }

    // The offset of `text`: where it lies in the file, or where it was
    // copied to among the extra texts. False when offsets run out of 32 bits.
    bool Place(std::string_view text, std::uint32_t& offset)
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

    std::string_view At(std::uint32_t offset, std::uint32_t length) const
    {
        if (offset < length_)
            return std::string_view(reinterpret_cast<const char*>(bytes_.get()) + offset, length);
        return std::string_view(extra_.data() + (offset - length_), length);
    }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::uint32_t length_;
    std::string extra_;
};

}  // namespace kestrin
