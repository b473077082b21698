#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// The commands on this folder and another one (OTHER): each returns the
// program's exit status.
// diff: 0 when the tables are equal, 1 when they differ or a load fails.
int RunDiff(const CommandLine& command);
// import: saves as every edit does, or prints the dry run's summary.
int RunImport(const CommandLine& command);

}  // namespace kestrin
