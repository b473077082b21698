// The pool's size classes: which requests share a size of piece, the largest
// class, pieces beyond it, and pieces of every size alive at once.
#include "model/memory/PooledAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace kestrin {
namespace {

constexpr std::size_t kLargestPooled = std::size_t{1} << 20;

// A freed piece is what the next request of its class gets: two requests
// share a class exactly when the second reuses the first's piece.
TEST(PooledAllocator, RequestsShareAPieceExactlyWithinTheirSizeClass)
{
    struct Case {
        std::size_t freed;
        std::size_t asked;
        bool sameClass;
    };
    const Case cases[] = {
        {0, 0, true},
        {0, 1, true},
        {1, 64, true},
        {64, 65, false},
        {65, 128, true},
        {128, 129, false},
        {4097, 8192, true},
        {kLargestPooled / 2 + 1, kLargestPooled, true},
        {kLargestPooled, kLargestPooled / 2, false},
    };
    for (const Case& c : cases) {
        void* first = PoolAllocate(c.freed);
        ASSERT_NE(first, nullptr) << c.freed;
        PoolFree(first, c.freed);
        void* second = PoolAllocate(c.asked);
        ASSERT_NE(second, nullptr) << c.asked;
        std::memset(second, 0x5A, c.asked);
        EXPECT_EQ(second == first, c.sameClass) << c.freed << " then " << c.asked;
        PoolFree(second, c.asked);
    }
}

TEST(PooledAllocator, PiecesBeyondTheLargestClassAreBlocksOfTheirOwn)
{
    const std::size_t bytes = kLargestPooled + 1;
    auto* first = static_cast<unsigned char*>(PoolAllocate(bytes));
    auto* second = static_cast<unsigned char*>(PoolAllocate(bytes));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::memset(first, 1, bytes);
    std::memset(second, 2, bytes);
    EXPECT_EQ(first[bytes - 1], 1);
    EXPECT_EQ(second[0], 2);
    PoolFree(first, bytes);
    PoolFree(second, bytes);
}

// Pieces of every class alive together, over several chunks: none overlaps
// another, and each holds all the bytes asked for.
TEST(PooledAllocator, LivePiecesNeverOverlap)
{
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 1000, 4096, 70000, kLargestPooled - 1, kLargestPooled,
                                 kLargestPooled + 1};
    struct Piece {
        unsigned char* bytes;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Piece> pieces;
    for (int round = 0; round < 5; ++round) {
        for (const std::size_t size : sizes) {
            const auto fill = static_cast<unsigned char>(pieces.size() + 1);
            auto* bytes = static_cast<unsigned char*>(PoolAllocate(size));
            std::memset(bytes, fill, size);
            pieces.push_back({bytes, size, fill});
        }
    }
    for (const Piece& piece : pieces) {
        const std::vector<unsigned char> expected(piece.size, piece.fill);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), piece.bytes)) << "a piece of " << piece.size;
    }
    for (const Piece& piece : pieces)
        PoolFree(piece.bytes, piece.size);
}

}  // namespace
}  // namespace kestrin
