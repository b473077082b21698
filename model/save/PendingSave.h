#pragma once

#include "model/disk/FileSystem.h"

#include "model/table/Outcome.h"
#include "script/FileFingerprint.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A save of the pair replaces two files, one after the other. Before the
// first replace it leaves a record in the folder (the pending record) that
// names both new files and what they hold; after the second it removes the
// record. A program that starts on the folder and finds the record knows a
// save was killed there, and whether the define file had been replaced.
//
// A folder comes from anyone, and so may a file at the record's name: it is
// believed only once proven, a regular file (not a link) of at most
// kPendingRecordLimit bytes, in the exact format a save writes, naming for
// each file a new file that Kestrin makes beside it in the folder.

// One new file that waits to replace its target: where, and what it holds.
struct PendingFile {
    std::filesystem::path newPath;
    ContentFingerprint content;
};

struct PendingSave {
    PendingFile define;
    PendingFile settings;
};

// A record is three short lines; anything larger is not one.
constexpr std::size_t kPendingRecordLimit = 4096;

// Where the pending record of `folder` lies, and how it is hidden: a leading
// dot on POSIX, the hidden attribute on Windows (PendingSavePosix.cpp,
// PendingSaveWin32.cpp).
std::filesystem::path PendingRecordPath(const std::filesystem::path& folder);
void HidePendingRecord(const std::filesystem::path& recordPath);

// The record's bytes: each new file named by its bare name.
std::string FormatPendingRecord(const PendingSave& pending);
// The record in `bytes`, its new files named by their bare names; nullopt,
// with `why` as the user reads it, when `bytes` is not exactly a record
// that a save of this folder writes.
std::optional<PendingSave> ParsePendingRecord(std::string_view bytes, std::string& why);

// Puts the record in place durably, where nothing stands at its name: a
// complete, synced new file, and on POSIX the folder synced. False with the
// reason.
bool WritePendingSave(const std::filesystem::path& folder, const PendingSave& pending, std::string& reason,
                      FileSystem& files = SystemFiles());
void RemovePendingSave(const std::filesystem::path& folder, FileSystem& files = SystemFiles());

// The new files that the folder's record names, when it is proven; the
// cleanup of killed saves leaves them.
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
//   word). Nothing changed; the record stays, and no save but an undo may
//   run until the user decides.
// - PendingRecordIgnored: the file at the record's name (`file`) is not a
//   proven record (`text` says why). Nothing was acted on; it stays.
Outcome FinishPendingSave(const std::filesystem::path& folder, const std::function<void()>& onWaiting = {});

// What FinishPendingSave would find, without the lock and without changing
// anything, for a start that does not write: PendingSaveStuck and
// PendingRecordIgnored as above, else Done.
Outcome InspectPendingSave(const std::filesystem::path& folder);

}  // namespace kestrin
