#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The text in the ANSI code page, or nullopt when a character has no exact
// form there (Windows would otherwise put '?' or a look-alike in its place,
// and the name written to the files would not be the one the user typed).
std::optional<std::string> ToAnsiCodePage(std::wstring_view wide);

// 8-bit text in `codePage` (CP_ACP, CP_UTF8) as UTF-16, and back; for texts
// that every code page involved can hold.
std::wstring WidenText(std::string_view bytes, unsigned codePage);
std::string NarrowText(std::wstring_view wide, unsigned codePage);

}  // namespace kestrin
