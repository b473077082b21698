#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Where kestrin-cli meets the system's texts. Inside, a name is the 8-bit
// bytes the files hold; arguments are kept as they came on POSIX and as
// UTF-8 on Windows (see ProgramEntry.h) until they become a name or a folder.

// A name argument as the files would hold it: the same bytes on POSIX, the
// ANSI code page on Windows; nullopt when that code page has no exact form
// for one of its characters.
std::optional<std::string> NameFromArgument(const std::string& argument);

// Writes `text`, 8-bit bytes as the files hold them, to `stream`. A Windows
// console shows them as the dialog does (converted to UTF-16); files and
// pipes get the bytes.
void WriteText(std::FILE* stream, std::string_view text);

// Whether standard input is a terminal that can answer a question.
bool InputIsTerminal();

}  // namespace kestrin
