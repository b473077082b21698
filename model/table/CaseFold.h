#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// Keys and names compare without regard to letter case: only the letters
// A to Z fold onto a to z; every other byte must be equal as it is.
constexpr unsigned char FoldLetter(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] &&
            FoldLetter(static_cast<unsigned char>(a[i])) != FoldLetter(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// `text` with A-Z folded onto a-z: the key names are matched by.
inline std::string FoldedName(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(FoldLetter(static_cast<unsigned char>(c)));
    return folded;
}

// Orders texts as a byte-wise case-insensitive compare does: negative, zero
// or positive, like strcmp on the folded bytes.
constexpr int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int left = FoldLetter(static_cast<unsigned char>(a[i]));
        const int right = FoldLetter(static_cast<unsigned char>(b[i]));
        if (left != right)
            return left - right;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// True when `text` begins with `prefix`, compared without regard to case.
// The prefix as written is by far the most common case and is tried first.
constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    const std::string_view head = text.substr(0, prefix.size());
    return head == prefix || EqualsNoCase(head, prefix);
}

}  // namespace kestrin
