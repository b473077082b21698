/*
 * Applies the POSIX rules, where names differing in case differ.
 */
#include "ui/PathRules.h"

namespace kestrin {

std::string_view PathSeparators()
{
    return "/";
}

bool SameFileName(std::string_view a, std::string_view b)
{
    return a == b;
}

}  // namespace kestrin
