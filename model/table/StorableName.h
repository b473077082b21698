#pragma once

#include "model/table/MaterialDatabase.h"
#include "script/ScriptReader.h"

#include <string>

#include <string_view>

namespace kestrin {

// Why a save could not write a name into the define file so that the next
// load reads it back unchanged.
enum class NameFault {
    None,
    QuoteOrLineBreak,  // a zero byte, or the name's line, "Material.name" with the name in double quotes, would break
    Tab,               // a tab between the quotes would be read back as a blank
    TooLong,           // the line would reach the reader's limit
};

inline NameFault FindNameFault(std::string_view name)
{
    // A zero byte too: the reader refuses a file that holds one.
    if (name.find_first_of(std::string_view("\"\r\n\0", 4)) != std::string_view::npos)
        return NameFault::QuoteOrLineBreak;
    if (name.find('\t') != std::string_view::npos) {
        std::string quoted(1, '"');
        quoted.append(name).append(1, '"');
        if (!ReadsBackUnchanged(quoted))
            return NameFault::Tab;
    }
    if (name.size() > kLongestStorableName)
        return NameFault::TooLong;
    return NameFault::None;
}

}  // namespace kestrin
