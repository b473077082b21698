#pragma once

#include "model/MaterialDatabase.h"
#include "script/FileFingerprint.h"

#include <string>

namespace kestrin {

// How a save of both material files ended.
struct SaveOutcome {
    enum class Result { Saved, ChangedByOthers, DefineFailed, SettingsFailed, LineTooLong };
    Result result = Result::Saved;
    std::string file;          // the file that changed (ChangedByOthers) or was not written (the failures)
    std::string materialName;  // LineTooLong: the material whose line cannot be read back
};

// Under the folder's lock: refuses when either file changed since its fingerprint was taken; writes both new
// files completely and flushes them; then replaces the define file, then the settings file. Prints the model's
// "ERROR! Unable to write to file: <name>" line for a failure. The fingerprints are updated after a save.
SaveOutcome SaveMaterialFiles(MaterialDatabase& database, FileFingerprint& defineFingerprint,
                              FileFingerprint& settingsFingerprint);

// Removes what saves of the two files that were killed left in the working
// directory (see RemoveStaleNewFiles); run at start, before the files are read.
void RemoveSaveLeftovers();

}  // namespace kestrin
