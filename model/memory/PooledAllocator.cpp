#include "model/memory/PooledAllocator.h"

#include "model/memory/HugePageBlock.h"
#include "model/memory/PoolPoisoning.h"

#include <array>
#include <bit>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrin {

namespace {

constexpr unsigned kSmallestClass = 6;  // 64 bytes
constexpr unsigned kLargestClass = 20;  // 1 MiB; larger pieces are blocks of their own
// The first chunk is small and comes from the heap, so that a small table
// touches no more pages than it fills; the next ones are huge-page blocks.
constexpr std::size_t kFirstChunkBytes = std::size_t{256} << 10;
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

struct HugePageBlockFree {
    std::size_t size;
    void operator()(unsigned char* block) const noexcept { FreeHugePageBlock(block, size); }
};
using Chunk = std::unique_ptr<unsigned char[], HugePageBlockFree>;

struct Pool {
    std::mutex mutex;  // lists are mostly built on one thread, but nothing requires it
    std::array<void*, kLargestClass + 1> freePieces{};  // a list through each piece's first bytes
    // Never given back, but held here: the free lists run through the chunks'
    // own (poisoned) bytes, where a leak checker does not look for owners.
    std::vector<Chunk> chunks;
    std::size_t chunkBytes = 0;  // of the last chunk
    std::size_t chunkUsed = 0;
};

Pool& ThePool()
{
    // Never destroyed: lists may still be freed while the program ends.
    static Pool* pool = new Pool;
    return *pool;
}

// The class of a piece for `bytes`: pieces of 2^class bytes. No bytes at all
// still get a piece, as operator new gives one.
unsigned SizeClass(std::size_t bytes)
{
    if (bytes <= (std::size_t{1} << kSmallestClass))
        return kSmallestClass;
    return static_cast<unsigned>(std::bit_width(bytes - 1));
}

void* TakeFreePiece(Pool& pool, unsigned sizeClass)
{
    void* piece = pool.freePieces[sizeClass];
    if (piece) {
        UnpoisonPoolBytes(piece, sizeof(void*));
        pool.freePieces[sizeClass] = *static_cast<void**>(piece);
    }
    return piece;
}

void* CarvePiece(Pool& pool, std::size_t pieceBytes)
{
    if (pool.chunkBytes - pool.chunkUsed < pieceBytes) {
        const std::size_t chunkBytes =
            pool.chunks.empty() && pieceBytes <= kFirstChunkBytes ? kFirstChunkBytes : kChunkBytes;
        pool.chunks.emplace_back(static_cast<unsigned char*>(AllocateHugePageBlock(chunkBytes)),
                                 HugePageBlockFree{chunkBytes});
        PoisonPoolBytes(pool.chunks.back().get(), chunkBytes);
        pool.chunkBytes = chunkBytes;
        pool.chunkUsed = 0;
    }
    void* piece = pool.chunks.back().get() + pool.chunkUsed;
    pool.chunkUsed += pieceBytes;
    return piece;
}

}  // namespace

void* PoolAllocate(std::size_t bytes)
{
    if (bytes > (std::size_t{1} << kLargestClass))
        return AllocateHugePageBlock(bytes);
    const unsigned sizeClass = SizeClass(bytes);
    const std::size_t pieceBytes = std::size_t{1} << sizeClass;
    Pool& pool = ThePool();
    void* piece = nullptr;
    {
        const std::lock_guard lock(pool.mutex);
        piece = TakeFreePiece(pool, sizeClass);
        if (!piece)
            piece = CarvePiece(pool, pieceBytes);
    }
    PoisonPoolBytes(piece, pieceBytes);
    UnpoisonPoolBytes(piece, bytes);
    return piece;
}

void PoolFree(void* piece, std::size_t bytes) noexcept
{
    if (!piece)
        return;
    if (bytes > (std::size_t{1} << kLargestClass))
        return FreeHugePageBlock(piece, bytes);
    const unsigned sizeClass = SizeClass(bytes);
    Pool& pool = ThePool();
    const std::lock_guard lock(pool.mutex);
    UnpoisonPoolBytes(piece, sizeof(void*));
    *static_cast<void**>(piece) = pool.freePieces[sizeClass];
    PoisonPoolBytes(piece, std::size_t{1} << sizeClass);
    pool.freePieces[sizeClass] = piece;
}

}  // namespace kestrin
