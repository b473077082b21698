#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// kestrin-cli history: the folder's kept saves, newest first.
int RunHistory(const CommandLine& command);
// kestrin-cli undo: the pair as it was before the Nth latest save, put back
// as one save.
int RunUndo(const CommandLine& command);

}  // namespace kestrin
