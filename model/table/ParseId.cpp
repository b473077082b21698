/*
 * Turns the number at the start of a token into a 32-bit id in one pass, keeping sign and
 * magnitude apart until the end.
 */
#include "model/table/ParseId.h"

#include <limits>

namespace kestrin {

namespace {

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t ParseId(std::string_view token)
{
    std::size_t pos = 0;
    while (pos < token.size() && IsWhiteSpace(token[pos]))
        ++pos;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
        negative = token[pos++] == '-';

    // Accumulate up to one past the 32-bit range, then stop growing.
    constexpr std::int64_t kCeiling = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; pos < token.size() && token[pos] >= '0' && token[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (token[pos] - '0');
        // Clamping after each digit keeps the next product within 64 bits however long the token
        // is: "99999999999" stays at 2147483648, which ends as 2147483647, or as -2147483648 after
        // a minus.
        if (magnitude > kCeiling)
            magnitude = kCeiling;
    }
    if (negative)
        return static_cast<std::int32_t>(-magnitude);  // -2^31 fits exactly
    return magnitude > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(magnitude);
}

}  // namespace kestrin
