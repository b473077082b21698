#include "script/FileBytes.h"

#include <new>

namespace kestrin {

std::shared_ptr<const FileBytes> FileBytes::ReadIntoBlock(std::FILE* file, std::uint32_t size)
{
    auto bytes = std::make_shared<FileBytes>(Token{});
    if (size == 0)
        return bytes;
    auto* block = new unsigned char[size];
    bytes->data_ = block;
    bytes->size_ = size;
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(block, 1, size, file) != size)
        return nullptr;
    return bytes;
}

}  // namespace kestrin
