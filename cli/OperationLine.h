#pragma once

#include "cli/CommandLine.h"

#include <string>

namespace kestrin {

// The command as the folder's history records it, on one line:
// copy "Glass" -> "Glass Thick", rename "A" -> "B", delete "A",
// set "A" friction 0.5, undo 2.
std::string OperationLine(const CommandLine& command);

}  // namespace kestrin
