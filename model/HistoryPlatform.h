#pragma once

// The system's parts of the history store: HistoryPlatformPosix.cpp and
// HistoryPlatformWin32.cpp define them.

#include <filesystem>
#include <optional>
#include <string>

namespace kestrin::platform {

// The value of the environment variable `name`, nullopt when unset.
std::optional<std::filesystem::path> EnvironmentPath(const char* name);

// The store's default place: the per-user state folder's kestrin/history
// (Linux) or Kestrin\history in the local application data (Windows).
std::optional<std::filesystem::path> DefaultHistoryRoot();

// Makes `to` hold the bytes of `from` for good: a hard link when `from` has
// no other link and both lie on one file system, else a copy. False with
// `reason` when neither could be made.
bool KeepFileAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason);

}  // namespace kestrin::platform
