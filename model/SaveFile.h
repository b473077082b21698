#pragma once

#include "model/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/FileFingerprint.h"

#include <string>

namespace kestrin {

// Saves the file at `path` with what writeContents(SafeFileWriter&) writes.
// Returns 0 and the written file's fingerprint, or prints the model's write
// error line and returns -1; the old file then keeps its bytes.
template <typename WriteContents>
int SaveFile(const std::string& path, FileFingerprint* fingerprint, WriteContents writeContents)
{
    SafeFileWriter file(path);
    if (file.Open()) {
        writeContents(file);
        if (file.Commit()) {
            if (fingerprint)
                *fingerprint = file.fingerprint();
            return 0;
        }
    }
    PrintDiagnostic("ERROR! Unable to write to file: %s\n", path.c_str());
    return -1;
}

}  // namespace kestrin
