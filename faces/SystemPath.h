#pragma once

#include <filesystem>
#include <string>

namespace kestrin {

// The path that a text of the system's own (UTF-8 on Windows, bytes on
// POSIX) names: a folder or file given on either program's command line.
std::filesystem::path SystemPath(const std::string& text);

}  // namespace kestrin
