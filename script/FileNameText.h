#pragma once

#include <filesystem>
#include <string>

namespace kestrin {

// The last name of `path` as 8-bit text, for the lines that name a file: its
// bytes on POSIX, the ANSI code page on Windows (as every other text of the
// program). The folders in front of it are left out.
std::string FileNameText(const std::filesystem::path& path);

}  // namespace kestrin
