/*
 * Reads variables through the wide environment, so values keep characters that the ANSI code page
 * lacks.
 */
#include "faces/Environment.h"

#include <cstdlib>
#include <string>

namespace kestrin::platform {

std::optional<std::filesystem::path> EnvironmentPath(const char* name)
{
    // Widens char by char without a code page, which is right only for ASCII variable names.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (!value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> DefaultHistoryRoot()
{
    std::optional<std::filesystem::path> local = EnvironmentPath("LOCALAPPDATA");
    if (!local || local->empty())
        return std::nullopt;
    return *local / "Kestrin" / "history";
}

}  // namespace kestrin::platform
