#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The tokens of one non-blank line of a console script, in line order.
// A token is 1 to 499 bytes and may begin with a blank or tab (see
// CutTokens); the first token of a line never does.
using ScriptLine = std::vector<std::string>;

// One ScriptLine per non-blank line, in file order.
using ScriptLines = std::vector<ScriptLine>;

}  // namespace kestrin
