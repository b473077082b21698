#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// The commands that edit one material of the open folder's table and save
// both files as a copy does; each returns the program's exit status.
int RunRename(const CommandLine& command);
int RunDelete(const CommandLine& command);
int RunSet(const CommandLine& command);

}  // namespace kestrin
