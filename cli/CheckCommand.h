#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// `kestrin-cli check`: the findings of both files and a summary line;
// returns the exit status.
int RunCheck(const CommandLine& command);

}  // namespace kestrin
