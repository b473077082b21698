// FlatIndex through many rehashes: every key stays found, keys never stored
// are not, and the first value stored for a key wins.
#include "model/memory/FlatIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kestrin {
namespace {

TEST(FlatIndex, FindsEveryKeyThroughGrowthAndKeepsTheFirstValue)
{
    constexpr std::uint32_t kKeys = 50000;
    struct Pattern {
        std::string name;
        std::function<std::uint32_t(std::uint32_t)> key;  // distinct for distinct i, never odd
    };
    const Pattern patterns[] = {
        {"in a row", [](std::uint32_t i) { return i * 2; }},
        {"low bits equal", [](std::uint32_t i) { return i << 16; }},
        {"scattered", [](std::uint32_t i) { return (i * 2654435761u) << 1; }},
        {"ids and negative ids", [](std::uint32_t i) { return i % 2 ? 0u - 2 * (i / 2 + 1) : 2 * (i / 2); }},
    };
    for (const Pattern& pattern : patterns) {
        for (const std::size_t expected : {std::size_t{0}, std::size_t{kKeys}}) {
            FlatIndex index(expected);
            for (std::uint32_t i = 0; i < kKeys; ++i)
                index.InsertFirst(pattern.key(i), i);
            for (std::uint32_t i = 0; i < kKeys; i += 3)
                index.InsertFirst(pattern.key(i), i + kKeys);  // later values for a key are ignored
            for (std::uint32_t i = 0; i < kKeys; ++i) {
                const std::uint32_t* found = index.Find(pattern.key(i));
                ASSERT_NE(found, nullptr) << pattern.name << ", key " << i;
                ASSERT_EQ(*found, i) << pattern.name << ", key " << i;
                ASSERT_EQ(index.Find(pattern.key(i) | 1u), nullptr) << pattern.name << ", key " << i;
            }
        }
    }
}

}  // namespace
}  // namespace kestrin
