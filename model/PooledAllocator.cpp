#include "model/PooledAllocator.h"

#include "script/FileBuffer.h"

#include <array>
#include <bit>
#include <mutex>
#include <vector>

namespace kestrin {

namespace {

constexpr unsigned kSmallestClass = 6;   // 64 bytes
constexpr unsigned kLargestClass = 20;   // 1 MiB; larger pieces are blocks of their own
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

struct Pool {
    std::mutex lock;
    std::array<void*, kLargestClass + 1> freePieces{};  // a list through each piece's first bytes
    std::vector<FileBlock> chunks;
    std::size_t chunkUsed = kChunkBytes;
};

Pool& ThePool()
{
    // Never destroyed: lists may still be freed while the program ends.
    static Pool* pool = new Pool;
    return *pool;
}

unsigned SizeClass(std::size_t bytes)
{
    const unsigned bits = static_cast<unsigned>(std::bit_width(bytes - 1));
    return bits < kSmallestClass ? kSmallestClass : bits;
}

}  // namespace

void* PoolAllocate(std::size_t bytes)
{
    if (bytes > (std::size_t{1} << kLargestClass))
        return AllocateFileBlock(bytes).release();
    const unsigned sizeClass = SizeClass(bytes);
    const std::size_t pieceBytes = std::size_t{1} << sizeClass;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (void* piece = pool.freePieces[sizeClass]) {
        pool.freePieces[sizeClass] = *static_cast<void**>(piece);
        return piece;
    }
    if (kChunkBytes - pool.chunkUsed < pieceBytes) {
        pool.chunks.push_back(AllocateFileBlock(kChunkBytes));
        pool.chunkUsed = 0;
    }
    void* piece = pool.chunks.back().get() + pool.chunkUsed;
    pool.chunkUsed += pieceBytes;
    return piece;
}

void PoolFree(void* piece, std::size_t bytes) noexcept
{
    if (!piece)
        return;
    if (bytes > (std::size_t{1} << kLargestClass)) {
        FileBlockDeleter{bytes}(static_cast<unsigned char*>(piece));
        return;
    }
    const unsigned sizeClass = SizeClass(bytes);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    *static_cast<void**>(piece) = pool.freePieces[sizeClass];
    pool.freePieces[sizeClass] = piece;
}

}  // namespace kestrin
