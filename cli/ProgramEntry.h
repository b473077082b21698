#pragma once

#include <string>
#include <vector>

namespace kestrin {

// kestrin-cli's whole run on its arguments, the program's name first: 8-bit
// text, as the system gave it on POSIX and as UTF-8 on Windows. The exit
// status. The entry files (EntryPosix.cpp, EntryWin32.cpp) call it.
int RunKestrinCli(const std::vector<std::string>& arguments);

}  // namespace kestrin
