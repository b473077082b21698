#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The text in the ANSI code page, or nullopt when a character has no exact
// form there (Windows would otherwise put '?' or a look-alike in its place,
// and the name written to the files would not be the one the user typed).
std::optional<std::string> ToAnsiCodePage(std::wstring_view wide);

// ANSI code page bytes as UTF-16, for the wide calls that show them.
std::wstring FromAnsiCodePage(std::string_view bytes);

}  // namespace kestrin
