#pragma once

#include <cstdint>
#include <filesystem>

namespace kestrin {

// A file as Kestrin last read or wrote it: its size, its modification time
// and a hash of its bytes, and when Kestrin looked. Times are nanoseconds on
// the wall clock that the file system stamps files with.
struct FileFingerprint {
    bool known = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t hash = 0;
    std::int64_t takenAt = 0;
};

// The hash of the regular file's bytes (ByteHasher) and their count, or false
// when it cannot be read.
bool HashFile(const std::filesystem::path& path, std::uint64_t& size, std::uint64_t& hash);

// The fingerprint of `path` holding exactly `size` bytes with the given hash
// (the bytes just read or written). Unknown when the file cannot be looked at.
FileFingerprint TakeFingerprint(const std::filesystem::path& path, std::uint64_t size, std::uint64_t hash);

// True when the file still holds the bytes the fingerprint was taken of. The
// file is read only when its size and time cannot settle it: the same size
// with a new time, or a time so close to when the fingerprint was taken that
// a second write in the same clock step would not show. After reading the
// bytes and finding them equal, the fingerprint takes the new time.
bool FileStillMatches(const std::filesystem::path& path, FileFingerprint& fingerprint);

}  // namespace kestrin
