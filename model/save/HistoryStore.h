#pragma once

#include "model/save/HistoryRecord.h"
#include "model/save/HistorySettings.h"
#include "script/FileBytes.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The store's folder for the mod folder `folder`: in the settings' root, a
// folder named from the absolute path, with a short hash of it that keeps
// two paths apart. Nullopt when history is off.
std::optional<std::filesystem::path> HistoryFolderFor(const HistorySettings& settings,
                                                      const std::filesystem::path& folder);

// An entry is made under a name that no listing shows (".making-TIME"),
// and takes its own name (TIME, the nanoseconds of `time`) only once its save
// replaced the first file: from then on the history lists it.

// Puts the bytes of the two material files of `folder` (never a link: what
// a link leads to) into a new entry in making in `history`, with the record
// of `entry` (its `place` and `time` are filled in): hard links where they
// can be made, else copies. False with `reason` when no entry was made;
// nothing is left half made.
bool KeepHistoryEntry(const std::filesystem::path& history, const std::filesystem::path& folder, HistoryEntry& entry,
                      std::string& reason);

// Gives the entry in making at `making` its own name. False when it is not
// one or cannot be renamed.
bool PublishHistoryEntry(const std::filesystem::path& making);

// The entries in making of `history`: folders (not links) whose names are
// the ones KeepHistoryEntry makes.
std::vector<std::filesystem::path> EntriesInMaking(const std::filesystem::path& history);

// The record of the entry folder `place`, read without following a link and
// proven (ParseHistoryRecord), its time the one the folder's name says when
// it has its own name; nullopt when it is not one.
std::optional<HistoryEntry> ReadHistoryRecord(const std::filesystem::path& place);

// The entries of `history` with their own names and a record that proves
// true, newest first.
std::vector<HistoryEntry> ReadHistory(const std::filesystem::path& history);

// Removes all but the newest `keep` entries.
void PruneHistory(const std::filesystem::path& history, std::size_t keep);

// The two files an entry kept, read whole.
struct KeptPair {
    std::string define;
    std::string settings;
};

// Reads both kept files of `entry`, regular files opened without following
// a link, and proves them against the sizes and hashes of the record's
// "before" states. False with `problem` ("MaterialManagerDefine.con: not the
// bytes its record names") when either is not as recorded.
bool ReadKeptPair(const HistoryEntry& entry, KeptPair& kept, std::string& problem);

// The two files an entry kept, open for a restore that has the system copy
// them file to file: their bytes mapped where the system allows (FileBytes),
// alive as long as this, and not yet proven: the restore proves them by the
// hash of what it wrote (RestoreMaterialFiles).
struct KeptFiles {
    std::shared_ptr<const FileBytes> define;
    std::shared_ptr<const FileBytes> settings;
};

// Opens both kept files of `entry`, regular files that are not links, each
// of the size the record names, without hashing them. False with `problem`
// worded as ReadKeptPair words it when either is not.
bool OpenKeptFiles(const HistoryEntry& entry, KeptFiles& kept, std::string& problem);

// Whether both kept files of `entry` stand as regular files, not links: a
// load of the entry's folder then reads the kept files themselves.
bool KeptFilesStandAsFiles(const HistoryEntry& entry);

// The problem ReadKeptPair would name when the kept files hold `define` and
// `settings` (their size and hash, as a load or a write of every byte took
// them): "MaterialManagerDefine.con: not the bytes its record names" for the
// first that is not as the record's "before" says; empty when both are.
std::string KeptPairProblem(const HistoryEntry& entry, const ContentFingerprint& define,
                            const ContentFingerprint& settings);

// "MaterialManagerDefine.con: not the bytes its record names" for `name`.
std::string KeptFileNotAsRecorded(std::string_view name);

}  // namespace kestrin
