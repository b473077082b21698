#pragma once

#include <cstddef>

namespace kestrin {

// Memory for the many small lists of a large table: each material's cells
// and each material's cell index. A settings file gives every material
// hundreds of cells; carved from huge-page blocks (see HugePageBlock), half a
// million cells cost a few dozen page faults instead of thousands. A freed
// piece is kept for the next list of its size, and nothing goes back to the
// system before the program ends. The first block is small and not offered
// for huge pages, so that a small table touches no more pages than it fills.
// Under AddressSanitizer a free piece, and a piece past the bytes asked for,
// is poisoned, so that a use after free or an overrun is reported.
// Gain on the large copy: 704 against 823 ms, 478 against 488 (README, Performance: "pooled cells").
void* PoolAllocate(std::size_t bytes);
void PoolFree(void* piece, std::size_t bytes) noexcept;

template <typename T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <typename U>
    PooledAllocator(const PooledAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(PoolAllocate(count * sizeof(T))); }
    void deallocate(T* piece, std::size_t count) noexcept { PoolFree(piece, count * sizeof(T)); }
    template <typename U>
    bool operator==(const PooledAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace kestrin
