#pragma once

#include "model/disk/FileSystem.h"
#include "model/disk/FolderFilePath.h"
#include "model/disk/KeptRun.h"
#include "model/table/MaterialDatabase.h"
#include "model/table/Outcome.h"
#include "model/save/SaveHistory.h"
#include "script/Diagnostics.h"
#include "script/FileFingerprint.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kestrin {

// What a save of both material files would end with, for every reason known
// before anything is written: Done, ChangedByOthers, WriteFailed (a file
// that may not be written), NameTooLongToSave; a refusal prints into `report`
// the line the save prints for it. A dry run asks it; the save makes the same checks,
// the one for changes by others under the folder's lock after writing.
Outcome PlanMaterialFilesSave(const std::filesystem::path& folder, const MaterialDatabase& database,
                              FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                              const DiagnosticReport& report = {});

// The plan's refusals known before writing; both new files written
// completely and flushed; then under the folder's lock (waited for as
// FolderLock does, `onLockWait` called when the wait grows long) the check
// that nobody changed the files, the pending record (PendingSave.h), the
// define file replaced, the settings file replaced, the record removed. A
// failure prints the model's "ERROR! Unable to write to file: <name>" line
// into `report` (a change by another program prints nothing) and comes back as
// WriteFailed (with the system's reason) or NameTooLongToSave naming the
// file; a failure of the last replace leaves the new define file beside the
// old settings file. With `history`, the replaced pair goes into the
// folder's history first, and the history lists it once the define file is
// replaced (SaveHistory.h). The fingerprints are those of the files as written.
// Every file is written, replaced and removed through `files`.
Outcome SaveMaterialFiles(const std::filesystem::path& folder, MaterialDatabase& database,
                          FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                          const std::function<void()>& onLockWait = {}, const SaveHistory* history = nullptr,
                          FileSystem& files = SystemFiles(), const DiagnosticReport& report = {});

// A pair that a restore puts back: each file's bytes as a kept run (copied
// from its open file where it has one), and the size and hash the history
// record names for them.
struct RestoredPair {
    KeptRun define;
    KeptRun settings;
    ContentFingerprint defineRecorded;
    ContentFingerprint settingsRecorded;
};

// Replaces both files with the pair's runs as SaveMaterialFiles replaces
// them (the lock, the check for changes by others, the history), without
// the checks of the table's lines. The hash of what was written proves each
// run against its recorded size and hash before the lock is taken: a run
// that is not as recorded is KeptFileDamaged naming its file, and nothing
// in the folder changes; so is one refused before it was all written, so
// that a damaged entry is named before any other refusal. With
// `overStuckRecord`, the folder holds the record of a save that was cut short
// and could not be finished: this save writes no record of its own and
// removes that one once it has replaced both files.
Outcome RestoreMaterialFiles(const std::filesystem::path& folder, const RestoredPair& pair,
                             FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                             const std::function<void()>& onLockWait, const SaveHistory* history,
                             bool overStuckRecord = false, FileSystem& files = SystemFiles(),
                             const DiagnosticReport& report = {});

// Removes what saves of the two files that were killed left in `folder`
// (see RemoveStaleNewFiles), except the new files a pending record names,
// and settles the history entries they left in making (SettleHistoryInMaking);
// run at start, after FinishPendingSave, before the files are read.
void RemoveSaveLeftovers(const std::filesystem::path& folder, const HistorySettings& history);

}  // namespace kestrin
