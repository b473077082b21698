#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kestrin {

// A fast 64-bit hash of a byte stream, fed piece by piece. It tells two
// versions of a file apart; it is no defence against a deliberate forgery.
// Four lanes take turns with the words, so that their multiplications
// overlap: every byte of a large file passes through it on reading and on
// writing.
class ByteHasher {
public:
    void Update(const void* bytes, std::size_t count);
    std::uint64_t Digest() const;
    std::uint64_t count() const { return total_; }

private:
    static constexpr std::size_t kLanes = 4;
    static constexpr std::size_t kBlock = 8 * kLanes;
    void MixBlock(const unsigned char* block);

    std::uint64_t lanes_[kLanes] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                                    0x27D4EB2F165667C5u};
    std::uint64_t total_ = 0;
    unsigned char pending_[kBlock] = {};
    std::size_t pendingCount_ = 0;
};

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
