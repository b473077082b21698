#pragma once

// Tells AddressSanitizer which bytes of the pool a program may touch: a free
// piece is poisoned whole, a piece handed out only past the bytes asked for,
// so that a use after PoolFree or past the end is reported as it would be
// for the heap. Without AddressSanitizer these do nothing.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif

#include <cstddef>

namespace kestrin {

#if defined(ASAN_POISON_MEMORY_REGION)
inline void PoisonPoolBytes(void* start, std::size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(start, bytes);
}
inline void UnpoisonPoolBytes(void* start, std::size_t bytes)
{
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
}
#else
inline void PoisonPoolBytes(void*, std::size_t) {}
inline void UnpoisonPoolBytes(void*, std::size_t) {}
#endif

}  // namespace kestrin
