#pragma once

#include <string_view>

namespace kestrin {

// How the running system spells the paths that start-up is given.

// The characters after which a path's last name begins: '/' on POSIX; on
// Windows also '\' and the ':' of "C:name", a file on a drive.
std::string_view PathSeparators();

// Whether two file names name the same file: the same bytes on POSIX,
// equal without regard to case on Windows.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace kestrin
