/*
 * Reads variables with getenv and builds the default history folder from them, preferring
 * XDG_STATE_HOME to HOME.
 */
#include "faces/Environment.h"

#include <cstdlib>

namespace kestrin::platform {

std::optional<std::filesystem::path> EnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    // The path copies the text, so it stays valid if the environment changes later.
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> DefaultHistoryRoot()
{
    // An empty or relative value is not absolute and falls through to HOME.
    if (std::optional<std::filesystem::path> state = EnvironmentPath("XDG_STATE_HOME"); state && state->is_absolute())
        return *state / "kestrin" / "history";
    std::optional<std::filesystem::path> home = EnvironmentPath("HOME");
    if (!home || home->empty())
        return std::nullopt;
    return *home / ".local" / "state" / "kestrin" / "history";
}

}  // namespace kestrin::platform
