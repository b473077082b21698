#pragma once

#include <cstddef>

namespace kestrin {

// Memory for a load's large tables: the pool that holds the cells of a big
// settings file (see PooledAllocator). Every page a program touches for the
// first time is a page fault, and on a virtual machine a dear one (the
// README's Performance section has the figures). On Linux a block of 1 MiB or
// more is mapped on its own, aligned to 2 MiB, and offered to the kernel for
// huge pages, so that one fault fills 2 MiB; elsewhere, and for smaller
// blocks, the memory comes from operator new. A huge page is zeroed whole,
// so a block that may stay mostly empty is better taken small. Gain on the
// large copy: 420 against 444 ms, 2,145 page faults against 7,314 (README,
// Performance: "huge pages for the pool").
void* AllocateHugePageBlock(std::size_t size);
void FreeHugePageBlock(void* block, std::size_t size) noexcept;

}  // namespace kestrin
