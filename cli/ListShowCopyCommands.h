#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// The commands that list, show and copy as the dialog does, on the open
// folder; each
// returns the program's exit status.
int RunList(const CommandLine& command);
int RunShow(const CommandLine& command);
int RunCopy(const CommandLine& command);

}  // namespace kestrin
