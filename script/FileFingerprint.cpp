/*
 * Tells whether a file still holds known bytes, reading it only when cheaper signs leave doubt.
 * TakeFingerprint stores the caller's content with the file's time and the moment of looking;
 * FileStillMatches later compares size, then time, then the hash. A match found by hashing
 * refreshes the stored times, so that the next check can do without reading.
 */
#include "script/FileFingerprint.h"

#include "script/ByteHasher.h"
#include "script/FileHandle.h"
#include "script/FileStatus.h"

#include <cstdio>
#include <memory>

namespace kestrin {

namespace {

// Files on FAT keep their times in steps of two seconds; most others far finer.
constexpr std::int64_t kCoarsestClockStep = 2'000'000'000;

// Modified at 10 s and taken at 11 s is too close (12 >= 11); taken at 13 s is not.
bool TakenTooCloseToChange(const FileFingerprint& fingerprint)
{
    return fingerprint.modified + kCoarsestClockStep >= fingerprint.takenAt;
}

}  // namespace

ContentFingerprint FingerprintOf(std::string_view bytes)
{
    ByteHasher hasher;
    hasher.Update(bytes.data(), bytes.size());
    return {bytes.size(), hasher.Digest()};
}

std::optional<ContentFingerprint> HashFile(const std::filesystem::path& path)
{
    FileHandle file = OpenRegularFile(path);
    if (!file)
        return std::nullopt;
    ByteHasher hasher;
    ContentFingerprint content;
    auto chunk = std::make_unique<unsigned char[]>(1 << 16);
    while (const std::size_t got = std::fread(chunk.get(), 1, 1 << 16, file.get())) {
        hasher.Update(chunk.get(), got);
        content.size += got;
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    content.hash = hasher.Digest();
    return content;
}

FileFingerprint TakeFingerprint(const std::filesystem::path& path, ContentFingerprint content)
{
    FileFingerprint fingerprint;
    // Read before the status, so that a write landing between the two gets a time that counts as
    // too close and leads to hashing.
    fingerprint.takenAt = FileClockNow();
    FileStatus status;
    if (!ReadFileStatus(path, status))
        return FileFingerprint{};
    fingerprint.modified = status.modified;
    fingerprint.known = true;
    fingerprint.content = content;
    return fingerprint;
}

bool FileStillMatches(const std::filesystem::path& path, FileFingerprint& fingerprint)
{
    if (!fingerprint.known)
        return false;
    FileStatus status;
    if (!ReadFileStatus(path, status) || status.size != fingerprint.content.size)
        return false;
    if (status.modified == fingerprint.modified && !TakenTooCloseToChange(fingerprint))
        return true;

    // Also read before the bytes, so that a write during hashing is not taken for an older one.
    const std::int64_t lookedAt = FileClockNow();
    // An unreadable file gives nullopt, which equals no content and so counts as changed.
    if (HashFile(path) != fingerprint.content)
        return false;
    fingerprint.modified = status.modified;
    fingerprint.takenAt = lookedAt;
    return true;
}

}  // namespace kestrin
