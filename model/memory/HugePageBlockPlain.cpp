#include "model/memory/HugePageBlock.h"

namespace kestrin {

// Systems without huge pages on request take the memory as any other.
void* AllocateHugePageBlock(std::size_t size)
{
    return ::operator new(size);
}

void FreeHugePageBlock(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

}  // namespace kestrin
