#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kestrin {

// The numbers of Kestrin's own records (the pending record, the history's
// records) as a save writes them, and their strict readers: a record is
// proven from its bytes, so anything a save would not write is refused.

// Decimal digits without a sign or leading zeros that fit `value`.
template <typename Number>
bool ParseDecimal(std::string_view text, Number& value)
{
    if (text.empty() || (text[0] == '0' && text.size() > 1) || text[0] == '-')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A hash as 16 lower-case hexadecimal digits.
inline std::string HashText(std::uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

inline bool ParseHashText(std::string_view text, std::uint64_t& hash)
{
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    return std::from_chars(text.data(), text.data() + text.size(), hash, 16).ec == std::errc();
}

}  // namespace kestrin
