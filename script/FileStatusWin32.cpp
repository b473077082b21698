/*
 * Reads a file's size and last write time by path, and the system clock in the same unit, so the
 * two can be compared.
 */
#include "script/FileStatus.h"

#include <windows.h>

namespace kestrin {

namespace {

// FILETIME counts 100 ns steps; file stamps and the clock share its epoch.
std::int64_t Nanoseconds(DWORD high, DWORD low)
{
    // Widened before the shift, as a 32-bit value can't be shifted by 32: high 1, low 0 gives
    // 429496729600 ns.
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low) * 100;
}

}  // namespace

bool ReadFileStatus(const std::filesystem::path& path, FileStatus& status)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Reached only for a non-directory; on failure `status` keeps its old values.
    status.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    status.modified = Nanoseconds(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    return true;
}

std::int64_t FileClockNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Nanoseconds(now.dwHighDateTime, now.dwLowDateTime);
}

}  // namespace kestrin
