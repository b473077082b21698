#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// The size and hash (ByteHasher) of one material file's bytes.
struct FileState {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;

    bool operator==(const FileState&) const = default;
};

// One save as the history keeps it: the two files it replaced, in `place`,
// and the record of the save.
struct HistoryEntry {
    std::filesystem::path place;  // the entry's folder in the store
    std::int64_t time = 0;        // seconds since 1970, UTC
    std::string program;
    std::string operation;
    FileState defineBefore, settingsBefore, defineAfter, settingsAfter;
};

// The store's folder for the mod folder `folder`: the store (KESTRIN_HISTORY_DIR,
// or the system's place for per-user state) and in it a folder named from
// the absolute path, with a short hash of it that keeps two paths apart.
// Nullopt when KESTRIN_HISTORY=off.
std::optional<std::filesystem::path> HistoryFolderFor(const std::filesystem::path& folder);

// How many entries a folder's history keeps: KESTRIN_HISTORY_KEEP, or 20.
std::size_t HistoryKeepCount();

// Puts the two material files of `folder` into a new entry of `history`
// with the record of `entry` (its `place` is filled in): hard links where
// they can be made, else copies. False with `reason` when no entry was made;
// nothing is left half made.
bool KeepHistoryEntry(const std::filesystem::path& history, const std::filesystem::path& folder, HistoryEntry& entry,
                      std::string& reason);

// The entries of `history` whose record reads, newest first.
std::vector<HistoryEntry> ReadHistory(const std::filesystem::path& history);

// Removes all but the newest `keep` entries.
void PruneHistory(const std::filesystem::path& history, std::size_t keep);

// The state of the file at `path`, or nullopt when it cannot be read.
std::optional<FileState> ReadFileState(const std::filesystem::path& path);

}  // namespace kestrin
