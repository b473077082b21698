#include "script/FileFingerprint.h"

#include "script/FileHandle.h"
#include "script/FileStatus.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace kestrin {

namespace {

// Files on FAT keep their times in steps of two seconds; most others far finer.
constexpr std::int64_t kCoarsestClockStep = 2'000'000'000;

constexpr std::uint64_t kMultiplier = 0x9FB21C651E98DF25u;

std::uint64_t Mix(std::uint64_t state, std::uint64_t word)
{
    state ^= word;
    state *= kMultiplier;
    return state ^ (state >> 29);
}

// Fingerprints live in memory only, so the machine's byte order may show.
std::uint64_t LoadWord(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

bool TakenTooCloseToChange(const FileFingerprint& fingerprint)
{
    return fingerprint.modified + kCoarsestClockStep >= fingerprint.takenAt;
}

// The hash of the file's bytes and their count, or false when it cannot be read.
bool HashFile(const std::filesystem::path& path, std::uint64_t& size, std::uint64_t& hash)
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

void ByteHasher::MixBlock(const unsigned char* block)
{
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        lanes_[lane] = Mix(lanes_[lane], LoadWord(block + 8 * lane));
}

void ByteHasher::Update(const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    total_ += count;
    if (pendingCount_ > 0) {
        const std::size_t take = count < kBlock - pendingCount_ ? count : kBlock - pendingCount_;
        std::memcpy(pending_ + pendingCount_, next, take);
        pendingCount_ += take;
        next += take;
        count -= take;
        if (pendingCount_ < kBlock)
            return;
        MixBlock(pending_);
        pendingCount_ = 0;
    }
    for (; count >= kBlock; next += kBlock, count -= kBlock)
        MixBlock(next);
    if (count > 0)
        std::memcpy(pending_, next, count);
    pendingCount_ = count;
}

std::uint64_t ByteHasher::Digest() const
{
    std::uint64_t state = lanes_[0];
    for (std::size_t lane = 1; lane < kLanes; ++lane)
        state = Mix(state, lanes_[lane]);
    unsigned char last[kBlock] = {};
    std::memcpy(last, pending_, pendingCount_);
    for (std::size_t word = 0; word < kLanes; ++word)
        state = Mix(state, LoadWord(last + 8 * word));
    return Mix(state, total_);
}

FileFingerprint TakeFingerprint(const std::filesystem::path& path, std::uint64_t size, std::uint64_t hash)
{
    FileFingerprint fingerprint;
    fingerprint.takenAt = FileClockNow();
    FileStatus status;
    if (!ReadFileStatus(path, status))
        return FileFingerprint{};
    fingerprint.modified = status.modified;
    fingerprint.known = true;
    fingerprint.size = size;
    fingerprint.hash = hash;
    return fingerprint;
}

bool FileStillMatches(const std::filesystem::path& path, FileFingerprint& fingerprint)
{
    if (!fingerprint.known)
        return false;
    FileStatus status;
    if (!ReadFileStatus(path, status) || status.size != fingerprint.size)
        return false;
    if (status.modified == fingerprint.modified && !TakenTooCloseToChange(fingerprint))
        return true;

    const std::int64_t lookedAt = FileClockNow();
    std::uint64_t readSize = 0;
    std::uint64_t hash = 0;
    if (!HashFile(path, readSize, hash) || readSize != fingerprint.size || hash != fingerprint.hash)
        return false;
    fingerprint.modified = status.modified;
    fingerprint.takenAt = lookedAt;
    return true;
}

}  // namespace kestrin
