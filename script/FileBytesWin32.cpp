/*
 * Reads files into heap blocks only, so the destructor uses delete[] and no page can be lost
 * later.
 */
#include "script/FileBytes.h"

namespace kestrin {

std::shared_ptr<const FileBytes> FileBytes::Read(std::FILE* file, std::uint32_t size)
{
    return ReadIntoBlock(file, size);
}

FileBytes::~FileBytes()
{
    delete[] data_;
}

bool FileBytes::damaged() const
{
    return false;
}

}  // namespace kestrin
