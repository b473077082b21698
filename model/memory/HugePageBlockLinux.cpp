/*
 * Chooses between operator new and an anonymous mapping by the requested size alone, and freeing
 * repeats that choice from the size it is given. Nothing is stored with the block, so it must be
 * freed with the size it was allocated with.
 */
#include "model/memory/HugePageBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kestrin {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedMinimum = std::size_t{1} << 20;

std::size_t MappedSize(std::size_t size)
{
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapping of `mapped` bytes (a multiple of kHugePage) that starts on a huge
// page: a larger one is asked for and its ends given back.
void* MapAligned(std::size_t mapped)
{
    const std::size_t asked = mapped + kHugePage;
    void* start = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    // For 2 MiB mapped with first at 3 MiB, 4 MiB were asked for: aligned is 4 MiB, end is 6 MiB,
    // and 1 MiB goes back on each side.
    const std::uintptr_t aligned = (first + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    if (aligned > first)
        munmap(start, aligned - first);
    const std::uintptr_t end = aligned + mapped;
    if (first + asked > end)
        munmap(reinterpret_cast<void*>(end), first + asked - end);
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* AllocateHugePageBlock(std::size_t size)
{
    if (size < kMappedMinimum)
        return ::operator new(size);
    const std::size_t mapped = MappedSize(size);
    void* block = MapAligned(mapped);
    // The result is ignored because this is only advice: if refused, the mapping still works with
    // ordinary pages.
    madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}

void FreeHugePageBlock(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size < kMappedMinimum)
        return ::operator delete(block);
    munmap(block, MappedSize(size));
}

}  // namespace kestrin
