#include "model/MaterialFilesSave.h"

#include "model/FolderLock.h"
#include "model/MaterialFileContents.h"
#include "model/SafeFileWriter.h"
#include "model/SaveFile.h"
#include "model/StorableProperty.h"

#include <optional>
#include <string_view>

namespace kestrin {

namespace {

using Kind = Outcome::Kind;

Outcome Failed(Kind kind, const char* file, std::string materialName = {})
{
    return {kind, file, 0, std::move(materialName)};
}

std::string NameOf(const Material& material)
{
    return std::string(material.properties.GetValue("name").value_or(""));
}

// The first material with a define-file line the reader would refuse.
const Material* FindUnwritableDefineLine(const std::vector<Material>& materials)
{
    std::string lines;
    for (const Material& material : materials) {
        lines.clear();
        if (material.properties.AppendLines(lines, kDefineLinePrefix, "name") >= kLineLengthLimit)
            return &material;
    }
    return nullptr;
}

// The same for the settings file. A list as loaded was read from lines the
// reader took, and a save writes none of them longer (the createCell ids it
// writes are the ones it read, without leading zeros); only changed lists
// need a look.
const Material* FindUnwritableSettingsLine(const std::vector<Material>& materials)
{
    std::string lines;
    for (const Material& material : materials) {
        for (const MaterialCell& cell : material.cells) {
            if (cell.properties.packed())
                continue;
            lines.clear();
            if (cell.properties.AppendLines(lines, kSettingsLinePrefix) >= kLineLengthLimit)
                return &material;
        }
    }
    return nullptr;
}

// Writes one file's new bytes completely, short of replacing the target.
template <typename WriteContents>
std::optional<Outcome> WriteNewFile(SafeFileWriter& file, const char* name, WriteContents writeContents)
{
    if (!file.Open())
        return Failed(Kind::WriteFailed, name);
    if (const Material* tooLong = writeContents(file))
        return Failed(Kind::NameTooLongToSave, name, NameOf(*tooLong));
    if (!file.Complete())
        return Failed(Kind::WriteFailed, name);
    return std::nullopt;
}

Outcome Reported(Outcome outcome)
{
    if (outcome.kind == Kind::WriteFailed || outcome.kind == Kind::NameTooLongToSave)
        PrintWriteError(outcome.file);
    return outcome;
}

Outcome FindSaveRefusal(const std::filesystem::path& folder, const MaterialDatabase& database,
                              FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint)
{
    const std::filesystem::path define = MaterialFilePath(folder, kDefineFileName);
    const std::filesystem::path settings = MaterialFilePath(folder, kSettingsFileName);
    if (!FileStillMatches(define, defineFingerprint))
        return Failed(Kind::ChangedByOthers, kDefineFileName);
    if (!FileStillMatches(settings, settingsFingerprint))
        return Failed(Kind::ChangedByOthers, kSettingsFileName);
    if (!TargetMayBeWritten(define))
        return Failed(Kind::WriteFailed, kDefineFileName);
    if (const Material* tooLong = FindUnwritableDefineLine(database.materials))
        return Failed(Kind::NameTooLongToSave, kDefineFileName, NameOf(*tooLong));
    if (!TargetMayBeWritten(settings))
        return Failed(Kind::WriteFailed, kSettingsFileName);
    if (const Material* tooLong = FindUnwritableSettingsLine(database.materials))
        return Failed(Kind::NameTooLongToSave, kSettingsFileName, NameOf(*tooLong));
    return Done();
}

}  // namespace

std::filesystem::path MaterialFilePath(const std::filesystem::path& folder, const char* fileName)
{
    if (folder.empty() || folder == ".")
        return fileName;
    return folder / fileName;
}

Outcome PlanMaterialFilesSave(const std::filesystem::path& folder, const MaterialDatabase& database,
                              FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint)
{
    return Reported(FindSaveRefusal(folder, database, defineFingerprint, settingsFingerprint));
}

Outcome SaveMaterialFiles(const std::filesystem::path& folder, MaterialDatabase& database,
                          FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint)
{
    // The lock makes the check and the replacements one step for any other
    // Kestrin saving in the folder.
    const FolderLock lock(folder.empty() ? std::filesystem::path(".") : folder);
    if (!lock.held())
        return Reported(Failed(Kind::WriteFailed, kDefineFileName));
    if (Outcome planned = PlanMaterialFilesSave(folder, database, defineFingerprint, settingsFingerprint);
        !planned.done())
        return planned;

    SafeFileWriter define(MaterialFilePath(folder, kDefineFileName));
    if (auto failed = WriteNewFile(define, kDefineFileName,
                                   [&](SafeFileWriter& file) { return WriteDefineFile(database.materials, file); }))
        return Reported(std::move(*failed));
    SafeFileWriter settings(MaterialFilePath(folder, kSettingsFileName));
    if (auto failed = WriteNewFile(settings, kSettingsFileName,
                                   [&](SafeFileWriter& file) { return WriteSettingsFile(database.materials, file); }))
        return Reported(std::move(*failed));

    if (!define.Replace())
        return Reported(Failed(Kind::WriteFailed, kDefineFileName));
    defineFingerprint = define.fingerprint();
    // Only a crash or a folder that vanished can stop the save here, with the
    // new define file beside the old settings file.
    if (!settings.Replace())
        return Reported(Failed(Kind::WriteFailed, kSettingsFileName));
    settingsFingerprint = settings.fingerprint();
    return Done();
}

void RemoveSaveLeftovers(const std::filesystem::path& folder)
{
    RemoveStaleNewFiles(MaterialFilePath(folder, kDefineFileName));
    RemoveStaleNewFiles(MaterialFilePath(folder, kSettingsFileName));
}

}  // namespace kestrin
