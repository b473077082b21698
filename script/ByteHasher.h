#pragma once

#include <cstddef>
#include <cstdint>

// Compiled into each program from the header alone: nothing to link, no
// library to ship beside the programs.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace kestrin {

// A fast 64-bit hash of a byte stream, fed piece by piece (XXH3). It tells
// two versions of a file apart; it is no defence against a deliberate
// forgery. Every byte of a large file passes through it on reading and on
// writing.
class ByteHasher {
public:
    ByteHasher() { XXH3_64bits_reset(&state_); }

    void Update(const void* bytes, std::size_t count)
    {
        XXH3_64bits_update(&state_, bytes, count);
        total_ += count;
    }
    std::uint64_t Digest() const { return XXH3_64bits_digest(&state_); }
    std::uint64_t count() const { return total_; }

private:
    XXH3_state_t state_;
    std::uint64_t total_ = 0;
};

}  // namespace kestrin
