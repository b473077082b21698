#pragma once

// The system's parts of the history store: HistoryPlatformPosix.cpp and
// HistoryPlatformWin32.cpp define them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::platform {

// Makes `to` hold the bytes of the file that `from` leads to (through a
// symbolic link if `from` is one, never the link itself) for good: a hard
// link to that file when it has no other link and both lie on one file
// system, else a copy. False with `reason` when neither could be made.
bool KeepFileAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason);

// Creates the file `path`, which must not exist yet (not even as a link),
// holding `bytes`. False with the system's reason.
bool CreateFileWith(const std::filesystem::path& path, std::string_view bytes, std::string& reason);

}  // namespace kestrin::platform
