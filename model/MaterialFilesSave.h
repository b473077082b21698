#pragma once

#include "model/MaterialDatabase.h"
#include "script/FileFingerprint.h"

#include <filesystem>
#include <string>

namespace kestrin {

// How a save of both material files ended.
struct SaveOutcome {
    enum class Result { Saved, ChangedByOthers, DefineFailed, SettingsFailed, LineTooLong };
    Result result = Result::Saved;
    std::string file;          // the file that changed (ChangedByOthers) or was not written (the failures)
    std::string materialName;  // LineTooLong: the material whose line cannot be read back
};

// Saves the two files in `folder` (by default the working directory). Under the folder's lock: refuses when
// either file changed since its fingerprint was taken; writes both new files completely and flushes them; then
// replaces the define file, then the settings file. Prints the model's "ERROR! Unable to write to file: <name>"
// line for a failure; SaveOutcome::file is the file's name alone. The fingerprints are updated after a save.
SaveOutcome SaveMaterialFiles(MaterialDatabase& database, FileFingerprint& defineFingerprint,
                              FileFingerprint& settingsFingerprint, const std::filesystem::path& folder = ".");

// Removes what saves of the two files that were killed left in `folder` (see
// RemoveStaleNewFiles); run at start, before the files are read.
void RemoveSaveLeftovers(const std::filesystem::path& folder = ".");

}  // namespace kestrin
