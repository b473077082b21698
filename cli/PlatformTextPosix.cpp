/*
 * Passes names and output through as unchanged bytes, and asks descriptor 0 itself whether it is a
 * terminal.
 */
#include "cli/PlatformText.h"

#include <unistd.h>

namespace kestrin {

std::optional<std::string> NameFromArgument(const std::string& argument)
{
    return argument;
}

void WriteText(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

bool InputIsTerminal()
{
    return isatty(0) != 0;
}

}  // namespace kestrin
