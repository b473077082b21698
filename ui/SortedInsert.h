#pragma once

#include "model/CaseFold.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrin {

// Where a sorted combo box list puts a new text: after every entry that does
// not sort after it, so texts equal without regard to case keep their order.
inline std::size_t SortedInsertPosition(const std::vector<std::string>& list, const std::string& text)
{
    const auto place = std::upper_bound(list.begin(), list.end(), text, [](const std::string& a, const std::string& b) {
        return CompareNoCase(a, b) < 0;
    });
    return static_cast<std::size_t>(place - list.begin());
}

// Puts texts appended in any order into the order that inserting them one by
// one at SortedInsertPosition gives: a stable sort, without moving the list
// once per text.
inline void SortAsInserted(std::vector<std::string>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return CompareNoCase(a, b) < 0;
    });
}

}  // namespace kestrin
