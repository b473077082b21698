#pragma once

#include "model/table/MaterialFileFormat.h"
#include "script/ScriptReader.h"

#include <string_view>

namespace kestrin {

// Why a save could not write the line "<prefix><key> <value>" so that the
// next load reads the same key and value back.
enum class PropertyFault {
    None,
    LineBreak,   // a CR, an LF or a zero byte in the key or the value ends the line
    BadKey,      // empty, or holding a blank or tab: the load would cut another key
    EmptyValue,  // the loaders pass over a line without a value
    Blanks,      // a tab or a blank in the value that the load would not read back as it is
    TooLong,     // the line would reach the reader's limit
};

inline PropertyFault FindPropertyFault(std::string_view prefix, std::string_view key, std::string_view value)
{
    constexpr std::string_view kLineBreaks("\r\n\0", 3);
    if (key.find_first_of(kLineBreaks) != std::string_view::npos ||
        value.find_first_of(kLineBreaks) != std::string_view::npos)
        return PropertyFault::LineBreak;
    if (key.empty() || key.find_first_of(" \t") != std::string_view::npos)
        return PropertyFault::BadKey;
    if (value.empty())
        return PropertyFault::EmptyValue;
    if (prefix.size() + key.size() + 1 + value.size() >= kLineLengthLimit)
        return PropertyFault::TooLong;
    if (!ReadsBackUnchanged(value))
        return PropertyFault::Blanks;
    return PropertyFault::None;
}

}  // namespace kestrin
