/*
 * Drops the old block before asking for the new one, so that the two need not fit in memory
 * together.
 */
#include "script/FileBuffer.h"

namespace kestrin {

void FileBuffer::Reserve(std::uint32_t size)
{
    data.reset();
    data = MakeHugePageBlock(size);
    capacity = size;
    length = 0;
}

void FileBuffer::Release()
{
    data.reset();
    capacity = 0;
    length = 0;
}

}  // namespace kestrin
