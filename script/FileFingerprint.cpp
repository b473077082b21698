#include "script/FileFingerprint.h"

#include "script/ByteHasher.h"
#include "script/FileHandle.h"

#include <cstdio>
#include <memory>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

namespace kestrin {

namespace {

// Files on FAT keep their times in steps of two seconds; most others far finer.
constexpr std::int64_t kCoarsestClockStep = 2'000'000'000;

struct FileStatus {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
};

#if defined(_WIN32)
// FILETIME counts 100 ns steps; file stamps and the clock share its epoch.
std::int64_t Nanoseconds(DWORD high, DWORD low)
{
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low) * 100;
}

bool ReadFileStatus(const std::string& path, FileStatus& status)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    status.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    status.modified = Nanoseconds(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
    return true;
}

std::int64_t Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Nanoseconds(now.dwHighDateTime, now.dwLowDateTime);
}
#else
bool ReadFileStatus(const std::string& path, FileStatus& status)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    return true;
}

std::int64_t Now()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}
#endif

bool TakenTooCloseToChange(const FileFingerprint& fingerprint)
{
    return fingerprint.modified + kCoarsestClockStep >= fingerprint.takenAt;
}

// The hash of the file's bytes and their count, or false when it cannot be read.
bool HashFile(const std::string& path, std::uint64_t& size, std::uint64_t& hash)
{
    FileHandle file = OpenRegularFile(path);
    if (!file)
        return false;
    ByteHasher hasher;
    size = 0;
    auto chunk = std::make_unique<unsigned char[]>(1 << 16);
    while (const std::size_t got = std::fread(chunk.get(), 1, 1 << 16, file.get())) {
        hasher.Update(chunk.get(), got);
        size += got;
    }
    if (std::ferror(file.get()))
        return false;
    hash = hasher.Digest();
    return true;
}

}  // namespace

FileFingerprint TakeFingerprint(const std::string& path, std::uint64_t size, std::uint64_t hash)
{
    FileFingerprint fingerprint;
    fingerprint.takenAt = Now();
    FileStatus status;
    if (!ReadFileStatus(path, status))
        return FileFingerprint{};
    fingerprint.modified = status.modified;
    fingerprint.known = true;
    fingerprint.size = size;
    fingerprint.hash = hash;
    return fingerprint;
}

bool FileStillMatches(const std::string& path, FileFingerprint& fingerprint)
{
    if (!fingerprint.known)
        return false;
    FileStatus status;
    if (!ReadFileStatus(path, status) || status.size != fingerprint.size)
        return false;
    if (status.modified == fingerprint.modified && !TakenTooCloseToChange(fingerprint))
        return true;

    const std::int64_t lookedAt = Now();
    std::uint64_t readSize = 0;
    std::uint64_t hash = 0;
    if (!HashFile(path, readSize, hash) || readSize != fingerprint.size || hash != fingerprint.hash)
        return false;
    fingerprint.modified = status.modified;
    fingerprint.takenAt = lookedAt;
    return true;
}

}  // namespace kestrin
