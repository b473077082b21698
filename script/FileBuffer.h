#pragma once

#include <cstdint>
#include <memory>

namespace kestrin {

// One file's bytes in one block. No terminating zero is stored: the data
// ends at data + length and every scan is bounded there.
struct FileBuffer {
    std::uint32_t length = 0;
    std::uint32_t capacity = 0;
    std::unique_ptr<unsigned char[]> data;

    // Drops the current block and takes a new one of exactly `size` bytes;
    // the old contents are not carried over.
    void Reserve(std::uint32_t size);
    void Release();
};

}  // namespace kestrin
