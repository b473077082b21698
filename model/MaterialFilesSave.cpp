#include "model/MaterialFilesSave.h"

#include "model/FolderLock.h"
#include "model/MaterialFileContents.h"
#include "model/SafeFileWriter.h"
#include "model/SaveFile.h"

#include <optional>
#include <string_view>

namespace kestrin {

namespace {

using Result = SaveOutcome::Result;

SaveOutcome Failed(Result result, const char* file, std::string materialName = {})
{
    PrintWriteError(file);
    return {result, file, std::move(materialName)};
}

// Writes one file's new bytes completely, short of replacing the target;
// how the save ends when that fails.
template <typename WriteContents>
std::optional<SaveOutcome> WriteNewFile(SafeFileWriter& file, const char* name, Result failure,
                                        WriteContents writeContents)
{
    if (!file.Open())
        return Failed(failure, name);
    if (const Material* tooLong = writeContents(file))
        return Failed(Result::LineTooLong, name, std::string(tooLong->properties.GetValue("name").value_or("")));
    if (!file.Complete())
        return Failed(failure, name);
    return std::nullopt;
}

}  // namespace

SaveOutcome SaveMaterialFiles(MaterialDatabase& database, FileFingerprint& defineFingerprint,
                              FileFingerprint& settingsFingerprint, const std::filesystem::path& folder)
{
    // Both files lie in one folder: its lock makes the check and the
    // replacements one step for any other Kestrin saving there.
    const FolderLock lock(folder);
    if (!lock.held())
        return Failed(Result::DefineFailed, kDefineFileName);
    const std::filesystem::path definePath = folder / kDefineFileName;
    const std::filesystem::path settingsPath = folder / kSettingsFileName;
    if (!FileStillMatches(definePath, defineFingerprint))
        return {Result::ChangedByOthers, kDefineFileName, {}};
    if (!FileStillMatches(settingsPath, settingsFingerprint))
        return {Result::ChangedByOthers, kSettingsFileName, {}};

    SafeFileWriter define(definePath);
    if (auto failed = WriteNewFile(define, kDefineFileName, Result::DefineFailed,
                                   [&](SafeFileWriter& file) { return WriteDefineFile(database.materials, file); }))
        return *failed;
    SafeFileWriter settings(settingsPath);
    if (auto failed = WriteNewFile(settings, kSettingsFileName, Result::SettingsFailed,
                                   [&](SafeFileWriter& file) { return WriteSettingsFile(database.materials, file); }))
        return *failed;

    if (!define.Replace())
        return Failed(Result::DefineFailed, kDefineFileName);
    defineFingerprint = define.fingerprint();
    // Only a crash or a folder that vanished can stop the save here, with the
    // new define file beside the old settings file.
    if (!settings.Replace())
        return Failed(Result::SettingsFailed, kSettingsFileName);
    settingsFingerprint = settings.fingerprint();
    return {};
}

void RemoveSaveLeftovers(const std::filesystem::path& folder)
{
    RemoveStaleNewFiles(folder / kDefineFileName);
    RemoveStaleNewFiles(folder / kSettingsFileName);
}

}  // namespace kestrin
