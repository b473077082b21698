// Built with AddressSanitizer only: the pool marks its free pieces, and the
// bytes of a piece past the request, so that touching them is reported.
#include "model/table/Material.h"
#include "model/memory/PooledAllocator.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>

namespace kestrin {
namespace {

TEST(PoolPoisoning, OnlyTheBytesAskedForOfALivePieceMayBeTouched)
{
    const std::size_t sizes[] = {0, 1, 24, 100, 4000, (std::size_t{1} << 19) + 3};
    for (const std::size_t size : sizes) {
        auto* piece = static_cast<char*>(PoolAllocate(size));
        EXPECT_EQ(__asan_region_is_poisoned(piece, size), nullptr) << size;
        EXPECT_TRUE(__asan_address_is_poisoned(piece + size)) << size;
        PoolFree(piece, size);
        EXPECT_EQ(__asan_region_is_poisoned(piece, std::max<std::size_t>(size, 1)), piece) << size;
    }
}

// A cell kept by reference while its material's list grows: the list moved
// to a larger piece and gave the old one back to the pool.
TEST(PoolPoisoningDeathTest, UseOfAFreedPieceIsReported)
{
    EXPECT_DEATH(
        {
            Material material;
            MaterialCell& kept = material.cells.emplace_back();
            material.cells.resize(100);
            kept.partnerId = 7;
        },
        "use-after-poison");
}

}  // namespace
}  // namespace kestrin
