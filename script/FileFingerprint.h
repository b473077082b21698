#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kestrin {

// A fast 64-bit hash of a byte stream, fed piece by piece. It tells two
// versions of a file apart; it is no defence against a deliberate forgery.
class ByteHasher {
public:
    void Update(const void* bytes, std::size_t count);
    std::uint64_t Digest() const;
    std::uint64_t count() const { return total_; }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15u;
    std::uint64_t total_ = 0;
    unsigned char pending_[8] = {};
    std::size_t pendingCount_ = 0;
};

// A file as Kestrin last read or wrote it: its size, its modification time
// and a hash of its bytes, and when Kestrin looked.
struct FileFingerprint {
    bool known = false;
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified{};
    std::uint64_t hash = 0;
    std::filesystem::file_time_type takenAt{};
};

// The fingerprint of `path` holding exactly `size` bytes with the given hash
// (the bytes just read or written). Unknown when the file cannot be looked at.
FileFingerprint TakeFingerprint(const std::string& path, std::uint64_t size, std::uint64_t hash);

// True when the file still holds the bytes the fingerprint was taken of. The
// file is read only when its size and time cannot settle it: the same size
// with a new time, or a time so close to when the fingerprint was taken that
// a second write in the same clock step would not show. After reading the
// bytes and finding them equal, the fingerprint takes the new time.
bool FileStillMatches(const std::string& path, FileFingerprint& fingerprint);

}  // namespace kestrin
