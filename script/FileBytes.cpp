/*
 * Fills heap blocks, by reading or by copying, for a FileBytes that owns them; empty input gives
 * an object with null data and size 0.
 */
#include "script/FileBytes.h"

#include <cstring>
#include <new>

namespace kestrin {

std::shared_ptr<const FileBytes> FileBytes::ReadIntoBlock(std::FILE* file, std::uint32_t size)
{
    auto bytes = std::make_shared<FileBytes>(Token{});
    if (size == 0)
        return bytes;
    auto* block = new unsigned char[size];
    // Owned before the read, so that the nullptr return below frees the block through the
    // destructor.
    bytes->data_ = block;
    bytes->size_ = size;
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(block, 1, size, file) != size)
        return nullptr;
    return bytes;
}

std::shared_ptr<const FileBytes> FileBytes::Copy(std::string_view bytes)
{
    auto copy = std::make_shared<FileBytes>(Token{});
    if (bytes.empty())
        return copy;
    auto* block = new unsigned char[bytes.size()];
    std::memcpy(block, bytes.data(), bytes.size());
    copy->data_ = block;
    copy->size_ = static_cast<std::uint32_t>(bytes.size());
    return copy;
}

}  // namespace kestrin
