#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The program's arguments, its own name left out, as Windows splits its
// UTF-16 command line, each given as UTF-8.
std::vector<std::string> CommandLineArguments();

}  // namespace kestrin
