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

namespace kestrin {

// The tokens from `first` on, joined with exactly one blank between each two.
inline std::string JoinTokens(const ScriptLine& tokens, std::size_t first)
{
    std::string joined;
    for (std::size_t i = first; i < tokens.size(); ++i) {
        if (i > first)
            joined += ' ';
        joined += tokens[i];
    }
    return joined;
}

}  // namespace kestrin
