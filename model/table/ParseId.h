#pragma once

#include <cstdint>
#include <string_view>

namespace kestrin {

// Reads a material id from the start of a token: leading white space is
// skipped, one sign is accepted, digits are read up to the first other
// character; no digits give 0. Values beyond 32 bits are clamped.
std::int32_t ParseId(std::string_view token);

}  // namespace kestrin
