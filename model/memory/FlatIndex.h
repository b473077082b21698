#pragma once

#include "model/memory/PooledAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrin {

// A small open-addressing map from 32-bit keys to 32-bit values, for the
// lookups that would otherwise scan a list once per line of a file. The first
// value stored for a key stays, as the first match of a scan in list order.
class FlatIndex {
public:
    explicit FlatIndex(std::size_t expected = 0) { Rehash(SlotsFor(expected)); }

    // The value stored for `key`, or nullptr.
    const std::uint32_t* Find(std::uint32_t key) const
    {
        for (std::size_t slot = Home(key);; slot = (slot + 1) & mask_) {
            const Slot& entry = slots_[slot];
            if (entry.value == kEmpty)
                return nullptr;
            if (entry.key == key)
                return &entry.value;
        }
    }

    // Stores `value` for `key` unless the key has one already.
    void InsertFirst(std::uint32_t key, std::uint32_t value)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Rehash(slots_.size() * 2);
        for (std::size_t slot = Home(key);; slot = (slot + 1) & mask_) {
            Slot& entry = slots_[slot];
            if (entry.value == kEmpty) {
                entry = Slot{key, value};
                ++count_;
                return;
            }
            if (entry.key == key)
                return;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t key = 0;
        std::uint32_t value = kEmpty;
    };

    static std::size_t SlotsFor(std::size_t expected)
    {
        std::size_t slots = 16;
        while (slots < expected * 2)
            slots *= 2;
        return slots;
    }

    std::size_t Home(std::uint32_t key) const
    {
        std::uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 32;
        return static_cast<std::size_t>(mixed) & mask_;
    }

    void Rehash(std::size_t slots)
    {
        std::vector<Slot, PooledAllocator<Slot>> old(slots);
        old.swap(slots_);
        mask_ = slots - 1;
        count_ = 0;
        for (const Slot& entry : old) {
            if (entry.value != kEmpty)
                InsertFirst(entry.key, entry.value);
        }
    }

    std::vector<Slot, PooledAllocator<Slot>> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

}  // namespace kestrin
