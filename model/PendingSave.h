#pragma once

#include "model/Outcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// A save of the pair replaces two files, one after the other. Before the
// first replace it leaves a record in the folder (the pending record) that
// names both new files and what they hold; after the second it removes the
// record. A program that starts on the folder and finds the record knows a
// save was killed there, and whether the define file had been replaced.

// One new file that waits to replace its target: where, and its bytes' count
// and hash (ByteHasher).
struct PendingFile {
    std::filesystem::path newPath;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

struct PendingSave {
    PendingFile define;
    PendingFile settings;
};

// Where the pending record of `folder` lies, and how it is hidden: a leading
// dot on POSIX, the hidden attribute on Windows (PendingSavePosix.cpp,
// PendingSaveWin32.cpp).
std::filesystem::path PendingRecordPath(const std::filesystem::path& folder);
void HidePendingRecord(const std::filesystem::path& recordPath);

// Puts the record in place durably: a complete, synced new file, and on
// POSIX the folder synced. False with the system's reason.
bool WritePendingSave(const std::filesystem::path& folder, const PendingSave& pending, std::string& reason);
void RemovePendingSave(const std::filesystem::path& folder);

// The new files that the folder's record names; the cleanup of killed saves
// leaves them.
std::vector<std::filesystem::path> FilesNamedByPendingSave(const std::filesystem::path& folder);

// Under the folder's lock (`onWaiting` as FolderLock takes it), ends what a
// killed save left:
// - Done: no record; or the define file had not been replaced, and the
//   save's new files and the record were removed; or both files had been
//   replaced, and the record was removed. Quietly.
// - PendingSaveFinished: the define file had been replaced, and the settings
//   file (`file`) was replaced with the save's new file; the record is gone.
// - PendingSaveStuck: the define file had been replaced, but the settings
//   file's new file (`file`) is missing, is not what the record says, or
//   could not be put in place (`text` says which, `reason` the system's
//   word). Nothing changed; the record stays for the user to act on.
Outcome FinishPendingSave(const std::filesystem::path& folder, const std::function<void()>& onWaiting = {});

}  // namespace kestrin
