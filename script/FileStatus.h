#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrin {

// A file's size and last write time as the system keeps them. Times are
// nanoseconds on the wall clock that the file system stamps files with.
struct FileStatus {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

// False when `path` is missing or names no file (a folder, on POSIX anything
// but a regular file).
bool ReadFileStatus(const std::filesystem::path& path, FileStatus& status);

// That wall clock now.
std::int64_t FileClockNow();

}  // namespace kestrin
