#pragma once

#include <cstddef>
#include <new>

namespace kestrin {

// Memory for a load's large tables: the cells of a big settings file and the
// blocks a scan cuts it into. Every page a program touches for the first time
// is a page fault, and on a virtual machine a dear one (the README's
// Performance section has the figures). On Linux a block of 1 MiB or more is
// mapped on its own, aligned to 2 MiB, and offered to the kernel for huge
// pages, so that one fault fills 2 MiB; elsewhere, and for smaller blocks,
// the memory comes from operator new.
//
// A block that may stay mostly empty is better without the offer: a huge
// page is zeroed whole, where only the small pages touched are.
enum class HugePages { Offer, Withhold };
void* AllocateHugePageBlock(std::size_t size, HugePages pages);
void FreeHugePageBlock(void* block, std::size_t size) noexcept;

// For one large vector, such as the blocks of a scan.
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateHugePageBlock(count * sizeof(T), HugePages::Offer));
    }
    void deallocate(T* block, std::size_t count) noexcept { FreeHugePageBlock(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace kestrin
