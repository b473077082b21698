#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// The commands that run the dialog's own logic on a ConsoleWindow; each
// returns the program's exit status.
int RunList(const CommandLine& command);
int RunShow(const CommandLine& command);
int RunCopy(const CommandLine& command);

}  // namespace kestrin
