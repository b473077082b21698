// Huge-page blocks: every byte asked for is the caller's, on either side of
// the size from which a block is mapped on its own.
#include "model/memory/HugePageBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace kestrin {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(HugePageBlock, EveryByteAskedForIsWritable)
{
    const std::size_t sizes[] = {0, 1, kMiB - 1, kMiB, 2 * kMiB, 2 * kMiB + 1, 5 * kMiB + 7};
    for (const std::size_t size : sizes) {
        auto* first = static_cast<unsigned char*>(AllocateHugePageBlock(size));
        auto* second = static_cast<unsigned char*>(AllocateHugePageBlock(size));
        ASSERT_NE(first, nullptr) << size;
        ASSERT_NE(second, nullptr) << size;
        std::memset(first, 0xA5, size);
        std::memset(second, 0x5A, size);
        if (size > 0) {
            EXPECT_EQ(first[0], 0xA5) << size;
            EXPECT_EQ(first[size - 1], 0xA5) << size;
            EXPECT_EQ(second[size - 1], 0x5A) << size;
        }
        FreeHugePageBlock(first, size);
        FreeHugePageBlock(second, size);
    }
}

}  // namespace
}  // namespace kestrin
