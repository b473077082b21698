#pragma once

// The system's side of reading the environment: EnvironmentPosix.cpp and
// EnvironmentWin32.cpp define them.

#include <filesystem>
#include <optional>

namespace kestrin::platform {

// The value of the environment variable `name`, nullopt when unset.
std::optional<std::filesystem::path> EnvironmentPath(const char* name);

// The store's default place: the per-user state folder's kestrin/history
// (Linux) or Kestrin\history in the local application data (Windows).
std::optional<std::filesystem::path> DefaultHistoryRoot();

}  // namespace kestrin::platform
