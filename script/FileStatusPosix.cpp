/*
 * Gives file times and the real-time clock in one unit, nanoseconds since the epoch, so that the
 * two can be compared.
 */
#include "script/FileStatus.h"

#include <sys/stat.h>
#include <time.h>

namespace kestrin {

bool ReadFileStatus(const std::filesystem::path& path, FileStatus& status)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Widened to 64 bits before multiplying; 5 s and 7 ns give 5,000,000,007.
    status.modified = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    return true;
}

std::int64_t FileClockNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace kestrin
