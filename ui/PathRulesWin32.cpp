/*
 * Applies the Windows rules; the separators form a set, in no particular order.
 */
#include "ui/PathRules.h"

#include "model/table/CaseFold.h"

namespace kestrin {

std::string_view PathSeparators()
{
    return "\\/:";
}

bool SameFileName(std::string_view a, std::string_view b)
{
    return EqualsNoCase(a, b);
}

}  // namespace kestrin
