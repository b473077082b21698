#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// `text` between double quotes, as messages show names and keys.
inline std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    return quoted.append(text).append("\"");
}

}  // namespace kestrin
