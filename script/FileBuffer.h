#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrin {

// Frees a block taken by AllocateFileBlock.
struct FileBlockDeleter {
    std::size_t size = 0;
    void operator()(unsigned char* block) const;
};
using FileBlock = std::unique_ptr<unsigned char[], FileBlockDeleter>;

// A block of `size` bytes for a whole file or another large table. On Linux a
// large block is mapped so that the kernel may back it with huge pages: fresh
// memory costs one fault per page touched, and a file of 100 MB has 25,000
// small pages.
FileBlock AllocateFileBlock(std::size_t size);

// An allocator that takes large blocks from AllocateFileBlock, for buffers
// that grow to a few megabytes.
template <typename T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return reinterpret_cast<T*>(AllocateFileBlock(count * sizeof(T)).release()); }
    void deallocate(T* block, std::size_t count) noexcept
    {
        FileBlockDeleter{count * sizeof(T)}(reinterpret_cast<unsigned char*>(block));
    }
    template <typename U>
    bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};

// One file's bytes in one block. No terminating zero is stored: the data
// ends at data + length and every scan is bounded there.
struct FileBuffer {
    std::uint32_t length = 0;
    std::uint32_t capacity = 0;
    FileBlock data;

    // Drops the current block and takes a new one of exactly `size` bytes;
    // the old contents are not carried over.
    void Reserve(std::uint32_t size);
    void Release();
};

}  // namespace kestrin
