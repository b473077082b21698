#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kestrin {

// A file's bytes as their count and their hash (ByteHasher): what a
// fingerprint, the pending record and the history record say a file holds.
struct ContentFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const ContentFingerprint&) const = default;
};

// A file as Kestrin last read or wrote it: its bytes, its modification time,
// and when Kestrin looked. Times are nanoseconds on the wall clock that the
// file system stamps files with.
struct FileFingerprint {
    bool known = false;
    ContentFingerprint content;
    std::int64_t modified = 0;
    std::int64_t takenAt = 0;
};

// The count and hash of bytes in memory.
ContentFingerprint FingerprintOf(std::string_view bytes);

// The count and hash of the regular file's bytes, or nullopt when it cannot
// be read.
std::optional<ContentFingerprint> HashFile(const std::filesystem::path& path);

// The fingerprint of `path` holding exactly `content` (the bytes just read or
// written). Unknown when the file cannot be looked at.
FileFingerprint TakeFingerprint(const std::filesystem::path& path, ContentFingerprint content);

// True when the file still holds the bytes the fingerprint was taken of. The
// file is read only when its size and time cannot settle it: the same size
// with a new time, or a time so close to when the fingerprint was taken that
// a second write in the same clock step would not show. After reading the
// bytes and finding them equal, the fingerprint takes the new time.
bool FileStillMatches(const std::filesystem::path& path, FileFingerprint& fingerprint);

}  // namespace kestrin
