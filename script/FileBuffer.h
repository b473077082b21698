#pragma once

#include "script/HugePageBlock.h"

#include <cstdint>

namespace kestrin {

// One file's bytes in one block. No terminating zero is stored: the data
// ends at data + length and every scan is bounded there.
struct FileBuffer {
    std::uint32_t length = 0;
    std::uint32_t capacity = 0;
    HugePageBlock data;

    // Drops the current block and takes a new one of exactly `size` bytes;
    // the old contents are not carried over.
    void Reserve(std::uint32_t size);
    void Release();

    const unsigned char* begin() const { return data.get(); }
    const unsigned char* end() const { return data.get() + length; }
};

}  // namespace kestrin
