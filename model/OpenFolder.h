#pragma once

#include "model/disk/FileSystem.h"
#include "model/table/MaterialDatabase.h"
#include "model/table/Outcome.h"
#include "model/save/SaveHistory.h"
#include "script/Diagnostics.h"
#include "script/FileFingerprint.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace kestrin {

// The refusal of `name` as a material name to store: `emptyKind` for an
// empty name, BadName, TabInName, NameTooLong, or Done.
Outcome NameRefusal(std::string_view name, Outcome::Kind emptyKind);

// Asked, once the checks have passed, whether a copy's or an import's missing
// destination is to be created: the dialog's question box, the terminal's
// question, or the answer `--create` gave.
using ConfirmCreation = std::function<bool(std::string_view destination)>;

// One mod folder as every face of Kestrin works on it: the folder (a path,
// settled at construction: an empty one is the working directory, "."), the
// table loaded from its two files, and each file as it was last read or
// written. Every operation returns an
// Outcome and prints only the model's diagnostic lines, into the sink given
// at construction (standard output without one); showing the outcome is the
// face's business. Its saves write through the FileSystem given at
// construction (the system's own without one), which outlives it.
//
// The operations are the only place their rules are checked, in the order
// the dialog checks them, so that every face refuses the same input with the
// same outcome; the table's steps then do the work and print into the
// folder's sink. A refused operation changes nothing.
class OpenFolder {
public:
    explicit OpenFolder(std::filesystem::path folder, DiagnosticSink sink = {}, FileSystem& files = SystemFiles());

    const std::filesystem::path& folder() const { return folder_; }
    const MaterialDatabase& table() const { return table_; }

    // Called when a save or FinishPendingSave has waited a while for another
    // program that holds the folder's lock (see FolderLockWaits).
    void OnLockWait(std::function<void()> notice) { lockWaitNotice_ = std::move(notice); }

    // Where the saves' history is kept (none until told: history is off),
    // the program the history's records name, and whom to tell why a save
    // kept no history (the save goes on).
    void DescribeSaves(HistorySettings settings, std::string program,
                       std::function<void(const std::string& reason)> onNotKept)
    {
        history_.settings = std::move(settings);
        history_.program = std::move(program);
        history_.onNotKept = std::move(onNotKept);
    }
    // The operation that the next saves record, as one line.
    void DescribeOperation(std::string operation) { history_.operation = std::move(operation); }

    // Finishes or drops a pair save that was killed in the folder (see
    // kestrin::FinishPendingSave): Done, PendingSaveFinished,
    // PendingSaveStuck or PendingRecordIgnored. Faces that may save call it
    // once, before RemoveSaveLeftovers. After PendingSaveStuck, Save and
    // PlanSave give that outcome again and write nothing; Restore (an undo)
    // still runs, and ends the stuck save once it has replaced both files.
    Outcome FinishPendingSave();
    // The same for a face that does not write: what FinishPendingSave would
    // find (PendingSaveStuck, PendingRecordIgnored or Done), changing nothing.
    Outcome InspectPendingSave();
    // Removes what killed saves left in the folder: faces that may save call
    // it once, before Load.
    void RemoveSaveLeftovers();
    // Reads both files: Done, or LoadFailed naming the file that failed.
    Outcome Load();
    // The same on two sources that stand for the files (Load reads the
    // folder's files through it).
    Outcome Load(const ScriptSource& define, const ScriptSource& settings);
    // Reads the define file alone, for a face that needs only the names.
    Outcome LoadDefinitions();

    // The copy command's checks, short of changing anything: Done when the
    // copy can run as it is, DestinationMissing when the destination would
    // have to be created first, or the refusal.
    Outcome CheckCopy(std::string_view source, std::string_view destination) const;
    // Checks (as CheckCopy), asks `confirmCreation` when the destination is
    // missing and creates it on yes, and copies the source onto it: Done, a
    // refusal, CreateFailed, or DestinationMissing after the model's line
    // when the destination was not created.
    Outcome Copy(std::string_view source, std::string_view destination, const ConfirmCreation& confirmCreation);

    // The import's checks, short of changing anything: Done when the import
    // of `source` from `other` onto `destination` can run as it is,
    // DestinationMissing when the destination would have to be created
    // first, or the refusal (SameFolder, FileOfOther, NoSource, the
    // destination name's, SourceNotInOther). OTHER is only read: a file of
    // this folder that is OTHER's under another path refuses the import.
    Outcome CheckImport(const OpenFolder& other, std::string_view source, std::string_view destination) const;
    // Checks (as CheckImport), asks `confirmCreation` when the destination is
    // missing and creates it on yes, and imports the source (see
    // MaterialDatabase::ImportMaterial): Done, a refusal, CreateFailed, or
    // DestinationMissing after the model's line when the destination was
    // not created.
    Outcome Import(const OpenFolder& other, std::string_view source, std::string_view destination,
                   const ConfirmCreation& confirmCreation);

    // Gives the material `oldName` the name `newName`: NoSource/NoDestination
    // for an empty name, BadName, TabInName, NameTooLong, NotFound, NameTaken.
    Outcome Rename(std::string_view oldName, std::string_view newName);
    // Removes the material with its cells and the cells for it; the only
    // material is refused with LastMaterial.
    Outcome Delete(std::string_view name);
    // Sets a property of the material `name`; NameOrIdKey, and the faults of
    // a line that could not be read back, are refused.
    Outcome SetProperty(std::string_view name, std::string_view key, std::string_view value);
    // The same in the material's first cell for `partner`'s id; without one,
    // `createCell` makes it, else NoCell.
    Outcome SetCellProperty(std::string_view name, std::string_view partner, std::string_view key,
                            std::string_view value, bool createCell);

    // What Save would end with, for every reason known before writing;
    // writes nothing.
    Outcome PlanSave();
    // How many non-blank lines of the loaded files a save does not write again.
    std::size_t LinesASaveDrops() const { return table_.LinesASaveDrops(); }
    // Saves both files as a pair (see SaveMaterialFiles).
    Outcome Save();
    // Puts back the pair that the history entry `entry` kept, opened by
    // OpenKeptFiles, as one pair save (see RestoreMaterialFiles): the kept
    // files are copied as they stand and proven against the entry's record
    // by the hash of what was written; KeptFileDamaged names a file that is
    // not as recorded. The table is not loaded again.
    Outcome Restore(const HistoryEntry& entry, const KeptFiles& kept);
    // The same for a kept pair read whole and proven (ReadKeptPair).
    Outcome Restore(const KeptPair& kept);

    // Each file's bytes as last read or written: their count and the hash
    // taken as they passed (unknown when the load did not read them all).
    const FileFingerprint& defineFingerprint() const { return defineFingerprint_; }
    const FileFingerprint& settingsFingerprint() const { return settingsFingerprint_; }

private:
    Outcome LoadDefinitions(const ScriptSource& define);
    Outcome CheckProperty(bool inCell, std::string_view key, std::string_view value) const;
    // Where the reader, the loaders, the save and the table's steps print an
    // operation's lines: the folder's sink.
    DiagnosticReport Report() const { return DiagnosticReport(sink_); }
    Outcome NotePendingSave(Outcome found);

    std::filesystem::path folder_;
    DiagnosticSink sink_;
    FileSystem* files_;
    std::function<void()> lockWaitNotice_;
    SaveHistory history_;
    MaterialDatabase table_;
    FileFingerprint defineFingerprint_;
    FileFingerprint settingsFingerprint_;
    bool stuckSave_ = false;  // a save cut short that could not be finished blocks every save but an undo
    Outcome stuckOutcome_;
};

}  // namespace kestrin
