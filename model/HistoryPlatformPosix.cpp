/*
 * Finds the per-user place of the history on POSIX and puts files into it, by hard link where that
 * works and by copy where it does not.
 */
#include "model/HistoryPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kestrin::platform {

std::optional<std::filesystem::path> EnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> DefaultHistoryRoot()
{
    // A relative XDG_STATE_HOME is passed over as if unset, since its meaning would change with
    // the working directory.
    if (std::optional<std::filesystem::path> state = EnvironmentPath("XDG_STATE_HOME"); state && state->is_absolute())
        return *state / "kestrin" / "history";
    std::optional<std::filesystem::path> home = EnvironmentPath("HOME");
    if (!home || home->empty())
        return std::nullopt;
    return *home / ".local" / "state" / "kestrin" / "history";
}

bool KeepFileAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    // A file with another name could change under the history through it.
    struct stat status {};
    if (::stat(from.c_str(), &status) == 0 && status.st_nlink == 1 && ::link(from.c_str(), to.c_str()) == 0)
        return true;
    std::error_code error;
    // Reached also when link fails, for instance across file systems. Without options copy_file
    // refuses a `to` that exists, so nothing is overwritten.
    if (std::filesystem::copy_file(from, to, error))
        return true;
    reason = "cannot copy " + from.string() + " to " + to.string() + ": " + error.message();
    return false;
}

}  // namespace kestrin::platform
