/*
 * Hands out blocks from mmap or operator new, choosing by size alone. Freeing repeats that choice,
 * so it must be given the size that was asked for.
 */
#include "script/HugePageBlock.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kestrin {

namespace {

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedMinimum = std::size_t{1} << 20;

std::size_t MappedSize(std::size_t size)
{
    // Rounds up to whole huge pages: 1 MiB maps 2 MiB, one byte over 2 MiB maps 4 MiB.
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}
#endif

}  // namespace

void* AllocateHugePageBlock(std::size_t size, [[maybe_unused]] HugePages pages)
{
    if (size == 0)
        return nullptr;
#if defined(__linux__)
    if (size >= kMappedMinimum) {
        const std::size_t mapped = MappedSize(size);
        void* block = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        // Only advice: the result is ignored, since the block works with small pages too.
        if (pages == HugePages::Offer)
            madvise(block, mapped, MADV_HUGEPAGE);
        return block;
    }
#endif
    return ::operator new(size);
}

void FreeHugePageBlock(void* block, [[maybe_unused]] std::size_t size) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    if (size >= kMappedMinimum) {
        munmap(block, MappedSize(size));
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace kestrin
