#pragma once

#include <cstddef>

namespace kestrin::test {

// The memory this process holds in bytes, or 0 where it cannot be told.
std::size_t ResidentBytes();

}  // namespace kestrin::test
