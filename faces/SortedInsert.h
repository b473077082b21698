#pragma once

#include "model/table/CaseFold.h"

#include <algorithm>
#include <string>
#include <string_view>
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

// Puts items appended in any order into the order that inserting them one
// by one, by their text(item), at SortedInsertPosition gives: a stable sort,
// without moving the list once per item.
template <typename Item, typename Text>
void SortAsInserted(std::vector<Item>& list, Text text)
{
    std::stable_sort(list.begin(), list.end(),
                     [&text](const Item& a, const Item& b) { return CompareNoCase(text(a), text(b)) < 0; });
}

}  // namespace kestrin
