#pragma once

#include <array>
#include <cstddef>

namespace kestrin {

constexpr std::size_t DecimalDigitCount(std::size_t number)
{
    std::size_t digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

// `before`, the decimal digits of `number` and `after`, joined at compile
// time into one zero-terminated text, for the texts that name a limit.
template <std::size_t number, std::size_t beforeSize, std::size_t afterSize>
consteval auto TextWithNumber(const char (&before)[beforeSize], const char (&after)[afterSize])
{
    constexpr std::size_t digits = DecimalDigitCount(number);
    std::array<char, beforeSize - 1 + digits + afterSize> text{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < beforeSize; ++i)
        text[at++] = before[i];
    std::size_t rest = number;
    for (std::size_t i = digits; i-- > 0; rest /= 10)
        text[at + i] = static_cast<char>('0' + rest % 10);
    at += digits;
    for (std::size_t i = 0; i < afterSize; ++i)
        text[at++] = after[i];
    return text;
}

}  // namespace kestrin
