#include "model/save/MaterialFilesSave.h"

#include "model/save/FolderLock.h"
#include "model/format/MaterialFileContents.h"
#include "model/disk/OwnFiles.h"
#include "model/save/PendingSave.h"
#include "model/disk/SafeFileWriter.h"
#include "model/format/SaveFile.h"
#include "model/save/SaveHistory.h"
#include "model/table/StorableProperty.h"
#include "script/FileNameText.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrin {

namespace {

using Kind = Outcome::Kind;

Outcome Failed(Kind kind, const char* file, std::string materialName = {})
{
    return {kind, file, 0, std::move(materialName), {}};
}

Outcome WriteFailed(const char* file, std::string reason)
{
    return {Kind::WriteFailed, file, 0, {}, std::move(reason)};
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
        return WriteFailed(name, file.failureReason());
    if (const Material* tooLong = writeContents(file))
        return Failed(Kind::NameTooLongToSave, name, std::string(tooLong->Name().value_or("")));
    if (!file.Complete())
        return WriteFailed(name, file.failureReason());
    return std::nullopt;
}

// The outcome, after its write error line when it has one.
Outcome Reported(Outcome outcome, const DiagnosticReport& report)
{
    if (outcome.kind == Kind::WriteFailed || outcome.kind == Kind::NameTooLongToSave)
        PrintWriteError(outcome.file, report);
    return outcome;
}

// ChangedByOthers when either file no longer holds what was last read or
// written, or the table (if any) holds bytes of it that another program cut off.
Outcome FindChangedFile(const std::filesystem::path& folder, FileFingerprint& defineFingerprint,
                        FileFingerprint& settingsFingerprint, const MaterialDatabase* database)
{
    const char* damaged = database ? database->DamagedFile() : nullptr;
    if (damaged == kDefineFileName || !FileStillMatches(MaterialFilePath(folder, kDefineFileName), defineFingerprint))
        return Failed(Kind::ChangedByOthers, kDefineFileName);
    if (damaged == kSettingsFileName ||
        !FileStillMatches(MaterialFilePath(folder, kSettingsFileName), settingsFingerprint))
        return Failed(Kind::ChangedByOthers, kSettingsFileName);
    return Done();
}

// Something other than Kestrin's own record at the record's name: a save
// would have to write its record over it or through it, and does neither.
// Before the lock, a proven record may be that of another Kestrin's save
// under way, which the lock waits for; under the lock, anything there is in
// the way.
Outcome FindRecordPlaceTaken(const std::filesystem::path& folder, bool lockHeld)
{
    const std::filesystem::path record = PendingRecordPath(folder);
    const PlaceHolds holds = WhatIsAt(record);
    if (holds == PlaceHolds::Nothing)
        return Done();
    if (holds == PlaceHolds::RegularFile && !lockHeld) {
        const OwnFileText text = ReadOwnFile(record, kPendingRecordLimit);
        std::string why;
        if (text.result == OwnFileText::Result::Missing ||
            (text.result == OwnFileText::Result::Read && ParsePendingRecord(text.bytes, why)))
            return Done();
    }
    return {Kind::OwnFileInTheWay, FileNameText(record), 0,
            holds == PlaceHolds::RegularFile ? "a file that is not a record of a save under way" : DescribePlace(holds),
            {}};
}

// The refusals that writing would meet: a file in the place of the pending
// record, a file that may not be written, a line the reader would refuse.
Outcome FindUnwritableFile(const std::filesystem::path& folder, const MaterialDatabase& database)
{
    if (Outcome taken = FindRecordPlaceTaken(folder, false); !taken.done())
        return taken;
    std::string reason;
    if (!TargetMayBeWritten(MaterialFilePath(folder, kDefineFileName), reason))
        return WriteFailed(kDefineFileName, reason);
    if (const Material* tooLong = FindUnwritableDefineLine(database.Materials()))
        return Failed(Kind::NameTooLongToSave, kDefineFileName, std::string(tooLong->Name().value_or("")));
    if (!TargetMayBeWritten(MaterialFilePath(folder, kSettingsFileName), reason))
        return WriteFailed(kSettingsFileName, reason);
    if (const Material* tooLong = FindUnwritableSettingsLine(database.Materials()))
        return Failed(Kind::NameTooLongToSave, kSettingsFileName, std::string(tooLong->Name().value_or("")));
    return Done();
}

PendingFile Waiting(const SafeFileWriter& file)
{
    return {file.newPath(), file.written()};
}

// The pair as loaded (the check for changes by others has just confirmed it)
// and as written.
PairStates StatesOf(const FileFingerprint& defineBefore, const FileFingerprint& settingsBefore,
                    const SafeFileWriter& define, const SafeFileWriter& settings)
{
    return {defineBefore.content, settingsBefore.content, define.written(), settings.written()};
}

// Both files completed beside their targets: under the folder's lock, the
// check that nobody changed them since they were read, then the record of
// the pending pair, then the two replacements.
Outcome ReplaceBoth(const std::filesystem::path& folder, SafeFileWriter& define, SafeFileWriter& settings,
                    FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                    const std::function<void()>& onLockWait, const SaveHistory* history,
                    const MaterialDatabase* database, bool overStuckRecord, FileSystem& files,
                    const DiagnosticReport& report)
{
    const FolderLock lock(folder, onLockWait);
    if (!lock.held())
        return Reported(WriteFailed(lock.failedFile().empty() ? kDefineFileName : lock.failedFile().c_str(),
                                    lock.failureReason()),
                        report);
    if (Outcome changed = FindChangedFile(folder, defineFingerprint, settingsFingerprint, database); !changed.done())
        return changed;
    if (!overStuckRecord)
        if (Outcome taken = FindRecordPlaceTaken(folder, true); !taken.done())
            return taken;
    std::optional<std::filesystem::path> entry;
    if (history)
        entry = KeepReplacedPair(*history, folder, StatesOf(defineFingerprint, settingsFingerprint, define, settings));
    // Over a stuck record, that record stays until this save has replaced
    // both files: a save cut short again leaves the folder still blocked.
    if (std::string reason;
        !overStuckRecord && !WritePendingSave(folder, {Waiting(define), Waiting(settings)}, reason, files)) {
        DropHistoryEntry(entry);
        return Reported(WriteFailed(kDefineFileName, reason), report);
    }

    if (!define.Replace()) {
        if (!overStuckRecord)
            RemovePendingSave(folder);
        DropHistoryEntry(entry);
        return Reported(WriteFailed(kDefineFileName, define.failureReason()), report);
    }
    defineFingerprint = define.fingerprint();
    PublishReplacedPair(entry);
    // Only a crash or a folder that vanished can stop the save here, with the
    // new define file beside the old settings file; after a crash, the next
    // start finishes the pair from the record.
    if (!settings.Replace()) {
        if (!overStuckRecord)
            RemovePendingSave(folder);
        return Reported(WriteFailed(kSettingsFileName, settings.failureReason()), report);
    }
    settingsFingerprint = settings.fingerprint();
    // Clearing up after a failure (above) goes to the system directly; the
    // record's removal here is the save's last step.
    RemovePendingSave(folder, files);
    return Done();
}

// Both files written by `writeDefine` and `writeSettings` (each returns
// nullptr, or the material whose line the reader would refuse), then
// replaced as a pair; after a successful save, the history is trimmed.
template <typename WriteDefine, typename WriteSettings>
Outcome SavePair(const std::filesystem::path& folder, WriteDefine writeDefine, WriteSettings writeSettings,
                 FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                 const std::function<void()>& onLockWait, const SaveHistory* history,
                 const MaterialDatabase* database, bool overStuckRecord, FileSystem& files,
                 const DiagnosticReport& report)
{
    SafeFileWriter define(MaterialFilePath(folder, kDefineFileName), files);
    if (auto failed = WriteNewFile(define, kDefineFileName, writeDefine))
        return Reported(std::move(*failed), report);
    SafeFileWriter settings(MaterialFilePath(folder, kSettingsFileName), files);
    if (auto failed = WriteNewFile(settings, kSettingsFileName, writeSettings))
        return Reported(std::move(*failed), report);
    // The lock is taken only now, so that the check that nobody changed the
    // files comes right before the replacements, not before the writing.
    Outcome saved = ReplaceBoth(folder, define, settings, defineFingerprint, settingsFingerprint, onLockWait, history,
                                database, overStuckRecord, files, report);
    if (saved.done() && history)
        TrimHistory(history->settings, folder);
    return saved;
}

// Writes a restored file's run as it stands.
auto WriteRun(const KeptRun& run)
{
    return [&run](SafeFileWriter& file) -> const Material* {
        file.Write(run);
        return nullptr;
    };
}

// KeptFileDamaged naming the first file of `pair` whose bytes, as `define`
// and `settings` give them, are not the ones recorded; Done when both are.
Outcome FindDamagedRun(const RestoredPair& pair, const ContentFingerprint& define, const ContentFingerprint& settings)
{
    if (define != pair.defineRecorded)
        return Failed(Kind::KeptFileDamaged, kDefineFileName);
    if (settings != pair.settingsRecorded)
        return Failed(Kind::KeptFileDamaged, kSettingsFileName);
    return Done();
}

}  // namespace

Outcome PlanMaterialFilesSave(const std::filesystem::path& folder, const MaterialDatabase& database,
                              FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                              const DiagnosticReport& report)
{
    if (Outcome changed = FindChangedFile(folder, defineFingerprint, settingsFingerprint, &database); !changed.done())
        return changed;
    return Reported(FindUnwritableFile(folder, database), report);
}

Outcome SaveMaterialFiles(const std::filesystem::path& folder, MaterialDatabase& database,
                          FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                          const std::function<void()>& onLockWait, const SaveHistory* history, FileSystem& files,
                          const DiagnosticReport& report)
{
    // A table that holds bytes another program cut off is not written out at all.
    if (const char* damaged = database.DamagedFile())
        return Failed(Kind::ChangedByOthers, damaged);
    if (Outcome refused = Reported(FindUnwritableFile(folder, database), report); !refused.done())
        return refused;

    return SavePair(
        folder, [&](SafeFileWriter& file) { return WriteDefineFile(database.Materials(), file); },
        [&](SafeFileWriter& file) { return WriteSettingsFile(database.MaterialsToChange(), file); }, defineFingerprint,
        settingsFingerprint, onLockWait, history, &database, false, files, report);
}

Outcome RestoreMaterialFiles(const std::filesystem::path& folder, const RestoredPair& pair,
                             FileFingerprint& defineFingerprint, FileFingerprint& settingsFingerprint,
                             const std::function<void()>& onLockWait, const SaveHistory* history,
                             bool overStuckRecord, FileSystem& files, const DiagnosticReport& report)
{
    // Refused before the writer hashed every byte: the runs are hashed here,
    // so that a damaged entry is still the refusal named first.
    const auto refuse = [&](Outcome refusal) {
        if (Outcome damaged = FindDamagedRun(pair, FingerprintOf(pair.define.bytes), FingerprintOf(pair.settings.bytes));
            !damaged.done())
            return damaged;
        return Reported(std::move(refusal), report);
    };
    if (!overStuckRecord)
        if (Outcome taken = FindRecordPlaceTaken(folder, false); !taken.done())
            return refuse(std::move(taken));
    std::string reason;
    if (!TargetMayBeWritten(MaterialFilePath(folder, kDefineFileName), reason))
        return refuse(WriteFailed(kDefineFileName, reason));
    if (!TargetMayBeWritten(MaterialFilePath(folder, kSettingsFileName), reason))
        return refuse(WriteFailed(kSettingsFileName, reason));
    SafeFileWriter define(MaterialFilePath(folder, kDefineFileName), files);
    if (auto failed = WriteNewFile(define, kDefineFileName, WriteRun(pair.define)))
        return refuse(std::move(*failed));
    SafeFileWriter settings(MaterialFilePath(folder, kSettingsFileName), files);
    if (auto failed = WriteNewFile(settings, kSettingsFileName, WriteRun(pair.settings)))
        return refuse(std::move(*failed));
    // The writers hashed every byte they wrote: the kept files are proven
    // without being read a second time.
    if (Outcome damaged = FindDamagedRun(pair, define.written(), settings.written()); !damaged.done())
        return damaged;
    Outcome restored = ReplaceBoth(folder, define, settings, defineFingerprint, settingsFingerprint, onLockWait,
                                   history, nullptr, overStuckRecord, files, report);
    if (restored.done() && history)
        TrimHistory(history->settings, folder);
    return restored;
}

void RemoveSaveLeftovers(const std::filesystem::path& folder, const HistorySettings& history)
{
    const std::vector<std::filesystem::path> pending = FilesNamedByPendingSave(folder);
    RemoveStaleNewFiles(MaterialFilePath(folder, kDefineFileName), pending);
    RemoveStaleNewFiles(MaterialFilePath(folder, kSettingsFileName), pending);
    RemoveStaleNewFiles(PendingRecordPath(folder));
    SettleHistoryInMaking(history, folder);
}

}  // namespace kestrin
