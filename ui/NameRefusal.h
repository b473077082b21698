#pragma once

#include "model/table/StorableName.h"
#include "ui/DialogTexts.h"

#include <string_view>

namespace kestrin {

// The text the dialog refuses a new material name with, or nullptr when a
// save can write the name back.
inline const char* StorableNameRefusal(std::string_view name)
{
    switch (FindNameFault(name)) {
    case NameFault::QuoteOrLineBreak:
        return texts::kBadDestinationName;
    case NameFault::Tab:
        return texts::kTabInName;
    case NameFault::TooLong:
        return texts::kDestinationNameTooLong;
    case NameFault::None:
        break;
    }
    return nullptr;
}

}  // namespace kestrin
