#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Windows' UTF-16 and the 8-bit texts around it: UTF-8 (arguments and folder
// paths as the programs pass them on) and the ANSI code page (names as the
// files hold them). The Windows build's one conversion; POSIX needs none.

// The text in the ANSI code page, or nullopt when a character has no exact
// form there (Windows would otherwise put '?' or a look-alike in its place,
// and the name written to the files would not be the one the user typed).
std::optional<std::string> ToAnsiCodePage(std::wstring_view wide);

// 8-bit text in `codePage` (CP_ACP, CP_UTF8) as UTF-16, and back. A UTF-16
// unit that pairs with none becomes U+FFFD in UTF-8; a character the code
// page lacks becomes its stand-in.
std::wstring WidenText(std::string_view bytes, unsigned codePage);
std::string NarrowText(std::wstring_view wide, unsigned codePage);

}  // namespace kestrin
