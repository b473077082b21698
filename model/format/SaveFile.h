#pragma once

#include "model/disk/SafeFileWriter.h"
#include "script/Diagnostics.h"
#include "script/FileFingerprint.h"
#include "script/FileNameText.h"

#include <filesystem>

namespace kestrin {

// The model's line for a file that a save could not write, naming the file
// without its folders.
inline void PrintWriteError(const std::filesystem::path& path)
{
    PrintDiagnostic("ERROR! Unable to write to file: %s\n", FileNameText(path).c_str());
}

// Saves the file at `path` with what writeContents(SafeFileWriter&) writes;
// it returns nullptr, or the material whose line could not be read back.
// Returns 0 and the written file's fingerprint, or prints the model's write
// error line and returns -1; the old file then keeps its bytes.
template <typename WriteContents>
int SaveFile(const std::filesystem::path& path, FileFingerprint* fingerprint, WriteContents writeContents)
{
    SafeFileWriter file(path);
    if (file.Open() && !writeContents(file) && file.Commit()) {
        if (fingerprint)
            *fingerprint = file.fingerprint();
        return 0;
    }
    PrintWriteError(path);
    return -1;
}

}  // namespace kestrin
