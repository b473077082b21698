#include "script/FileBuffer.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrin {

namespace {

#if defined(__linux__)
// Blocks from half a huge page up are mapped whole huge pages: zeroing one
// huge page costs less than faulting in a few hundred small ones.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedMinimum = kHugePage / 2;

std::size_t MappedSize(std::size_t size)
{
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

}  // namespace

void FileBlockDeleter::operator()(unsigned char* block) const
{
#if defined(__linux__)
    if (size >= kMappedMinimum) {
        munmap(block, MappedSize(size));
        return;
    }
#endif
    delete[] block;
}

FileBlock AllocateFileBlock(std::size_t size)
{
    if (size == 0)
        return FileBlock();
#if defined(__linux__)
    if (size >= kMappedMinimum) {
        const std::size_t mapped = MappedSize(size);
        void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        madvise(block, mapped, MADV_HUGEPAGE);
        return FileBlock(static_cast<unsigned char*>(block), FileBlockDeleter{size});
    }
#endif
    return FileBlock(new unsigned char[size], FileBlockDeleter{size});
}

void FileBuffer::Reserve(std::uint32_t size)
{
    data.reset();
    data = AllocateFileBlock(size);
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
