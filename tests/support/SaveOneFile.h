#pragma once

// One material file saved alone, as the pair save writes it, for tests and
// the benchmark: the program always saves both files (MaterialFilesSave.h).

#include "model/disk/FileSystem.h"
#include "model/disk/SafeFileWriter.h"
#include "model/format/MaterialFileContents.h"
#include "model/format/SaveFile.h"
#include "model/table/MaterialDatabase.h"
#include "script/FileFingerprint.h"

#include <filesystem>

namespace kestrin::test {

// Saves the file at `path` with what writeContents(SafeFileWriter&) writes;
// it returns nullptr, or the material whose line could not be read back.
// Returns 0 and the written file's fingerprint, or prints the model's write
// error line and returns -1; the old file then keeps its bytes.
template <typename WriteContents>
int SaveOneFile(const std::filesystem::path& path, FileFingerprint* fingerprint, FileSystem& files,
                WriteContents writeContents)
{
    SafeFileWriter file(path, files);
    if (file.Open() && !writeContents(file) && file.Commit()) {
        if (fingerprint)
            *fingerprint = file.fingerprint();
        return 0;
    }
    PrintWriteError(path);
    return -1;
}

// The define file: 0, or -1 after the write error line.
inline int SaveDefinitions(const MaterialDatabase& database, const std::filesystem::path& path,
                           FileFingerprint* fingerprint = nullptr, FileSystem& files = SystemFiles())
{
    return SaveOneFile(path, fingerprint, files,
                       [&](SafeFileWriter& file) { return WriteDefineFile(database.Materials(), file); });
}

// The settings file, every cell's first "createCell" rewritten to the current ids.
inline int SaveSettings(MaterialDatabase& database, const std::filesystem::path& path,
                        FileFingerprint* fingerprint = nullptr, FileSystem& files = SystemFiles())
{
    return SaveOneFile(path, fingerprint, files,
                       [&](SafeFileWriter& file) { return WriteSettingsFile(database.MaterialsToChange(), file); });
}

}  // namespace kestrin::test
