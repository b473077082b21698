#pragma once

#include "model/MaterialDatabase.h"
#include "model/Outcome.h"
#include "script/FileFingerprint.h"

#include <filesystem>
#include <string>

namespace kestrin {

// Where one of the two material files of `folder` lies. The folder "." (or
// none) gives the bare name.
std::filesystem::path MaterialFilePath(const std::filesystem::path& folder, const char* fileName);

// What a save of both material files would end with, for every reason known
// before anything is written: Done, ChangedByOthers, WriteFailed (a file
// that may not be written), NameTooLongToSave; a refusal prints the line the
// save prints for it. A dry run asks it; the save runs the same check under
// the folder's lock.
Outcome PlanMaterialFilesSave(const std::filesystem::path& folder, const MaterialDatabase& database,
                              FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint);

// Under the folder's lock: the plan's check, then both new files written
// completely and flushed; then the define file replaced, then the settings
// file. A failure prints the model's "ERROR! Unable to write to file: <name>"
// line (a change by another program prints nothing) and comes back as
// WriteFailed or NameTooLongToSave naming the file; a failure of the last
// replace leaves the new define file beside the old settings file. The
// fingerprints are those of the files as written.
Outcome SaveMaterialFiles(const std::filesystem::path& folder, MaterialDatabase& database,
                          FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint);

// Removes what saves of the two files that were killed left in `folder`
// (see RemoveStaleNewFiles); run at start, before the files are read.
void RemoveSaveLeftovers(const std::filesystem::path& folder);

}  // namespace kestrin
