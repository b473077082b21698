#pragma once

#include <cstddef>
#include <memory>

namespace kestrin {

// Memory for large tables: a load's texts and property table, a file's bytes,
// the pool of small lists. On Linux a block of 1 MiB or more is mapped on
// its own and offered to the kernel for huge pages. Fresh memory costs one
// page fault per page first touched, which on a virtual machine is dear:
// the README's Performance section has the measured gain.
//
// A block that will be mostly empty is better without the offer: only the
// pages touched are faulted in, where a huge page would be zeroed whole.
enum class HugePages { Offer, Withhold };
void* AllocateHugePageBlock(std::size_t size, HugePages pages = HugePages::Offer);
void FreeHugePageBlock(void* block, std::size_t size) noexcept;

struct HugePageBlockDeleter {
    std::size_t size = 0;
    void operator()(unsigned char* block) const noexcept { FreeHugePageBlock(block, size); }
};
using HugePageBlock = std::unique_ptr<unsigned char[], HugePageBlockDeleter>;

inline HugePageBlock MakeHugePageBlock(std::size_t size, HugePages pages = HugePages::Offer)
{
    return HugePageBlock(static_cast<unsigned char*>(AllocateHugePageBlock(size, pages)), HugePageBlockDeleter{size});
}

}  // namespace kestrin
