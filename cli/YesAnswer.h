#pragma once

#include "model/table/CaseFold.h"

#include <string_view>

namespace kestrin {

// Whether a reply to the terminal's "[y/N]" question means yes: "y" or
// "yes" in any letter case, blanks around it and the line end aside.
// Everything else, an empty reply too, means no.
inline bool IsYesAnswer(std::string_view reply)
{
    constexpr std::string_view kIgnored = " \t\r\n";
    const std::size_t first = reply.find_first_not_of(kIgnored);
    if (first == std::string_view::npos)
        return false;
    reply = reply.substr(first, reply.find_last_not_of(kIgnored) + 1 - first);
    return EqualsNoCase(reply, "y") || EqualsNoCase(reply, "yes");
}

}  // namespace kestrin
