/*
 * Hands out memory in power-of-two pieces cut from 2 MiB chunks, and keeps freed pieces on one
 * list per size for the next request of that size. Requests above 1 MiB get blocks of their own,
 * and a build with KESTRIN_SANITIZE uses plain operator new. Freeing needs the byte count of the
 * request, because no size is stored with a piece.
 */
#include "model/PooledAllocator.h"

#include "script/HugePageBlock.h"

#include <array>
#include <bit>
#include <new>
#include <vector>

namespace kestrin {

namespace {

constexpr unsigned kSmallestClass = 6;  // 64 bytes
constexpr unsigned kLargestClass = 20;  // 1 MiB; larger pieces are blocks of their own
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;

#if defined(KESTRIN_SANITIZE)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct Pool {
    std::array<void*, kLargestClass + 1> freePieces{};  // a list through each piece's first bytes
    std::vector<HugePageBlock> chunks;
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
    // Subtracting 1 keeps exact powers in their own class: 128 gives 7, 129 gives 8. bytes must be
    // at least 1.
    const unsigned bits = static_cast<unsigned>(std::bit_width(bytes - 1));
    return bits < kSmallestClass ? kSmallestClass : bits;
}

}  // namespace

void* PoolAllocate(std::size_t bytes)
{
    if (!kPooled)
        return ::operator new(bytes);
    if (bytes > (std::size_t{1} << kLargestClass))
        return AllocateHugePageBlock(bytes);
    const unsigned sizeClass = SizeClass(bytes);
    const std::size_t pieceBytes = std::size_t{1} << sizeClass;
    Pool& pool = ThePool();
    if (void* piece = pool.freePieces[sizeClass]) {
        pool.freePieces[sizeClass] = *static_cast<void**>(piece);
        return piece;
    }
    // A chunk's tail too short for the piece stays unused. chunkUsed starts at kChunkBytes, so the
    // first request makes the first chunk.
    if (kChunkBytes - pool.chunkUsed < pieceBytes) {
        pool.chunks.push_back(MakeHugePageBlock(kChunkBytes));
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
    if (!kPooled)
        return ::operator delete(piece);
    if (bytes > (std::size_t{1} << kLargestClass))
        return FreeHugePageBlock(piece, bytes);
    const unsigned sizeClass = SizeClass(bytes);
    Pool& pool = ThePool();
    *static_cast<void**>(piece) = pool.freePieces[sizeClass];
    pool.freePieces[sizeClass] = piece;
}

}  // namespace kestrin
