/*
 * Stands between a caller and the material table of one folder. An edit is checked first and
 * reaches the table only when nothing speaks against it; otherwise the caller gets an Outcome with
 * the kind of refusal and, where useful, the text it concerns. A load fills the table and takes
 * the fingerprints of both files, which planning, saving and restoring later pass on so that
 * changes made on disk in between are noticed. An earlier save found stuck is remembered and
 * blocks planning and saving.
 */
#include "model/OpenFolder.h"

#include "model/table/CaseFold.h"
#include "model/save/MaterialFilesSave.h"
#include "model/save/PendingSave.h"
#include "model/table/StorableName.h"
#include "model/table/StorableProperty.h"

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

using Kind = Outcome::Kind;

// Copies the text, so the Outcome does not depend on the caller's view staying valid.
Outcome Refused(Kind kind, std::string_view text = {})
{
    return Refusal(kind, std::string(text));
}

Outcome FoundOrNot(const MaterialDatabase& table, std::string_view name)
{
    return table.FindMaterialByName(name) ? Done() : Refused(Kind::NotFound, name);
}

// The first file of `folder` that is a file of `other` under another path
// (a link to it, a hard link, the same file reached another way), as the
// outcome that refuses it; Done when there is none.
Outcome FileOfOtherFolder(const std::filesystem::path& folder, const std::filesystem::path& other)
{
    // All four pairs are compared, since the define file of one folder may be linked to the
    // settings file of the other.
    for (const char* name : {kDefineFileName, kSettingsFileName}) {
        for (const char* otherName : {kDefineFileName, kSettingsFileName}) {
            // With an error code, equivalent returns false instead of throwing, so a file that
            // does not exist counts as not shared.
            std::error_code unknown;
            if (std::filesystem::equivalent(folder / name, other / otherName, unknown))
                return {Kind::FileOfOther, name, 0, otherName, {}};
        }
    }
    return Done();
}

}  // namespace

// The caller chooses the kind for an empty name, because the same test serves sources,
// destinations and partners, and an empty field needs a different answer for each role.
Outcome NameRefusal(std::string_view name, Kind emptyKind)
{
    if (name.empty())
        return Refused(emptyKind);
    switch (FindNameFault(name)) {
    case NameFault::QuoteOrLineBreak:
        return Refused(Kind::BadName, name);
    case NameFault::Tab:
        return Refused(Kind::TabInName, name);
    case NameFault::TooLong:
        return Refused(Kind::NameTooLong, name);
    case NameFault::None:
        break;
    }
    return Done();
}

// Only the address of `files` is kept, so the FileSystem must outlive this object.
OpenFolder::OpenFolder(std::filesystem::path folder, DiagnosticSink sink, FileSystem& files)
    : folder_(SettledFolder(std::move(folder))), sink_(std::move(sink)), files_(&files)
{
}

Outcome OpenFolder::FinishPendingSave()
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    return NotePendingSave(kestrin::FinishPendingSave(folder_, lockWaitNotice_));
}

Outcome OpenFolder::InspectPendingSave()
{
    return NotePendingSave(kestrin::InspectPendingSave(folder_));
}

Outcome OpenFolder::NotePendingSave(Outcome found)
{
    // Assigned on every look, so a later result of another kind lifts the block on PlanSave and
    // Save. stuckOutcome_ then keeps its old value, but those two read it only while the flag is
    // set.
    stuckSave_ = found.kind == Kind::PendingSaveStuck;
    if (stuckSave_)
        stuckOutcome_ = found;
    return found;
}

void OpenFolder::RemoveSaveLeftovers()
{
    kestrin::RemoveSaveLeftovers(folder_, history_.settings);
}

Outcome OpenFolder::LoadDefinitions()
{
    // The source points at defineFingerprint_, the same member that a save later compares with the
    // file on disk.
    return LoadDefinitions(ScriptSource{MaterialFilePath(folder_, kDefineFileName), &defineFingerprint_, nullptr});
}

Outcome OpenFolder::LoadDefinitions(const ScriptSource& define)
{
    if (table_.LoadDefinitions(define, Report()) == -1)
        return {Kind::LoadFailed, kDefineFileName, 0, {}, {}};
    return Done();
}

Outcome OpenFolder::Load()
{
    return Load(ScriptSource{MaterialFilePath(folder_, kDefineFileName), &defineFingerprint_, nullptr},
                ScriptSource{MaterialFilePath(folder_, kSettingsFileName), &settingsFingerprint_, nullptr});
}

Outcome OpenFolder::Load(const ScriptSource& define, const ScriptSource& settings)
{
    // The order matters: settings are loaded into materials already in the table, so a failed
    // define load must end here.
    if (Outcome loaded = LoadDefinitions(define); !loaded.done())
        return loaded;
    if (table_.LoadSettings(settings, Report()) == -1)
        return {Kind::LoadFailed, kSettingsFileName, 0, {}, {}};
    return Done();
}

// DestinationMissing has to stay the last test. Copy takes that kind to mean that everything else
// is in order and may then create the destination; a test placed after it would be skipped in that
// case.
Outcome OpenFolder::CheckCopy(std::string_view source, std::string_view destination) const
{
    if (source.empty())
        return Refused(Kind::NoSource);
    if (Outcome refusal = NameRefusal(destination, Kind::NoDestination); !refusal.done())
        return refusal;
    // Compared before any lookup and without regard to case, so "Metal" to "metal" gives
    // SameMaterial even when the table has neither.
    if (EqualsNoCase(source, destination))
        return Refused(Kind::SameMaterial);
    if (!table_.FindMaterialByName(source))
        return Refused(Kind::SourceNotFound, source);
    if (!table_.FindMaterialByName(destination))
        return Refused(Kind::DestinationMissing, destination);
    return Done();
}

Outcome OpenFolder::Copy(std::string_view source, std::string_view destination,
                         const ConfirmCreation& confirmCreation)
{
    Outcome checked = CheckCopy(source, destination);
    if (!checked.done() && checked.kind != Kind::DestinationMissing)
        return checked;
    // The && keeps the question from being asked when the destination exists; creation needs both
    // a missing destination and a yes.
    const bool create = checked.kind == Kind::DestinationMissing && confirmCreation(destination);
    if (create && !table_.CreateMaterial(destination))
        return Refused(Kind::CreateFailed, destination);
    // A destination left missing ends the copy with the model's line.
    return table_.CopyMaterial(source, destination, Report());
}

Outcome OpenFolder::CheckImport(const OpenFolder& other, std::string_view source, std::string_view destination) const
{
    std::error_code unknown;
    // Asks the file system rather than comparing path text, so one folder reached by two different
    // paths is still recognized.
    if (std::filesystem::equivalent(folder_, other.folder_, unknown))
        return Refused(Kind::SameFolder);
    if (Outcome shared = FileOfOtherFolder(folder_, other.folder_); !shared.done())
        return shared;
    if (source.empty())
        return Refused(Kind::NoSource);
    // Equal source and destination names are accepted here, unlike in CheckCopy, because they
    // belong to two different tables.
    if (Outcome refusal = NameRefusal(destination, Kind::NoDestination); !refusal.done())
        return refusal;
    if (!other.table_.FindMaterialByName(source))
        return Refused(Kind::SourceNotInOther, source);
    // Last for the same reason as in CheckCopy: Import goes on after this kind alone.
    if (!table_.FindMaterialByName(destination))
        return Refused(Kind::DestinationMissing, destination);
    return Done();
}

Outcome OpenFolder::Import(const OpenFolder& other, std::string_view source, std::string_view destination,
                           const ConfirmCreation& confirmCreation)
{
    Outcome checked = CheckImport(other, source, destination);
    if (!checked.done() && checked.kind != Kind::DestinationMissing)
        return checked;
    // Unlike Copy, nothing is created here. The answer is handed to ImportMaterial, which knows
    // the source's id and can give it to the new material when it is free.
    const bool create = checked.kind == Kind::DestinationMissing && confirmCreation(destination);
    return table_.ImportMaterial(other.table_, source, destination, create, Report());
}

Outcome OpenFolder::Rename(std::string_view oldName, std::string_view newName)
{
    if (Outcome refusal = NameRefusal(oldName, Kind::NoSource); !refusal.done())
        return refusal;
    if (Outcome refusal = NameRefusal(newName, Kind::NoDestination); !refusal.done())
        return refusal;
    // Also needed by the search for another holder of the new name, which leaves this material
    // out, so that a change of case alone, "metal" to "Metal", is not refused as taken.
    const Material* material = table_.FindMaterialByName(oldName);
    if (!material)
        return Refused(Kind::NotFound, oldName);
    // A second material of that name could never be picked.
    if (const Material* holder = table_.FindOtherMaterialByName(*material, newName))
        return Refused(Kind::NameTaken, holder->Name().value_or(""));
    return table_.RenameMaterial(oldName, newName, Report());
}

Outcome OpenFolder::Delete(std::string_view name)
{
    if (Outcome refusal = NameRefusal(name, Kind::NoSource); !refusal.done())
        return refusal;
    // Looked up before the count is tested, so a wrong name in a table of one material gives
    // NotFound, not LastMaterial.
    const Material* material = table_.FindMaterialByName(name);
    if (!material)
        return Refused(Kind::NotFound, name);
    // The reader refuses a define file without materials: the folder would not open again.
    if (table_.Materials().size() == 1)
        return Refused(Kind::LastMaterial, material->Name().value_or(name));
    return table_.DeleteMaterial(name, Report());
}

Outcome OpenFolder::CheckProperty(bool inCell, std::string_view key, std::string_view value) const
{
    // These keys hold the material's name and id. Setting the name as a plain property would get
    // past Rename's test for a name already taken. In a cell the two keys have no such role and go
    // on to the general test.
    if (!inCell && (EqualsNoCase(key, "name") || EqualsNoCase(key, "active")))
        return Refused(Kind::NameOrIdKey, key);
    // A value typed here would not last, as a save rewrites the first createCell of every cell to
    // the current ids.
    if (inCell && EqualsNoCase(key, "createCell"))
        return Refused(Kind::CellIdsKey, key);
    // The prefix is that of the file the line will go to: the settings file for a cell, the define
    // file for a material.
    switch (FindPropertyFault(inCell ? kSettingsLinePrefix : kDefineLinePrefix, key, value)) {
    case PropertyFault::None:
        return Done();
    case PropertyFault::LineBreak:
        return Refused(Kind::LineBreak);
    case PropertyFault::BadKey:
        return Refused(Kind::BadKey);
    case PropertyFault::EmptyValue:
        return Refused(Kind::EmptyValue);
    case PropertyFault::Blanks:
        return Refused(Kind::ValueBlanks);
    case PropertyFault::TooLong:
        break;
    }
    // Reached by TooLong. Standing after the switch, it also gives a result for a value outside
    // the listed cases.
    return Refused(Kind::PropertyTooLong, key);
}

Outcome OpenFolder::SetProperty(std::string_view name, std::string_view key, std::string_view value)
{
    if (Outcome refusal = NameRefusal(name, Kind::NoSource); !refusal.done())
        return refusal;
    // Tested before the lookup, so a malformed property is reported even when no material has the
    // name.
    if (Outcome refusal = CheckProperty(false, key, value); !refusal.done())
        return refusal;
    if (Outcome found = FoundOrNot(table_, name); !found.done())
        return found;
    return table_.SetMaterialProperty(name, key, value, Report());
}

Outcome OpenFolder::SetCellProperty(std::string_view name, std::string_view partner, std::string_view key,
                                    std::string_view value, bool createCell)
{
    if (Outcome refusal = NameRefusal(name, Kind::NoSource); !refusal.done())
        return refusal;
    if (Outcome refusal = CheckProperty(true, key, value); !refusal.done())
        return refusal;
    const Material* material = table_.FindMaterialByName(name);
    if (!material)
        return Refused(Kind::NotFound, name);
    // The partner's turn comes only once the material is found, so when the table has neither, the
    // outcome names the material.
    if (Outcome refusal = NameRefusal(partner, Kind::NoSource); !refusal.done())
        return refusal;
    const Material* partnerMaterial = table_.FindMaterialByName(partner);
    if (!partnerMaterial)
        return Refused(Kind::NotFound, partner);
    // Cells know their partner by id alone, so the partner's name had to be resolved to an id
    // first.
    const bool hasCell = std::any_of(material->cells.begin(), material->cells.end(),
                                     [&](const MaterialCell& cell) { return cell.partnerId == partnerMaterial->id; });
    // A missing cell passes only with the caller's consent; the call below is then the same as for
    // an existing cell.
    if (!hasCell && !createCell)
        return Refused(Kind::NoCell, partner);
    return table_.SetCellProperty(name, partner, key, value, Report());
}

Outcome OpenFolder::PlanSave()
{
    if (stuckSave_)
        return stuckOutcome_;
    return PlanMaterialFilesSave(folder_, table_, defineFingerprint_, settingsFingerprint_, Report());
}

Outcome OpenFolder::Save()
{
    // Tested here as well, since Save may be called without PlanSave before it.
    if (stuckSave_)
        return stuckOutcome_;
    // The fingerprints are passed by reference and updated as each file is replaced; otherwise the
    // next save would take this one's files for a change made by others.
    return SaveMaterialFiles(folder_, table_, defineFingerprint_, settingsFingerprint_, lockWaitNotice_, &history_,
                             *files_, Report());
}

// Both files in `kept` must be present, as they are dereferenced without a test. The table is not
// passed on, so it still holds what it held before and needs a load to show the restored files.
Outcome OpenFolder::Restore(const HistoryEntry& entry, const KeptFiles& kept)
{
    // README, Performance: "undo copies the kept files": the kept files go to the new ones file to file.
    const RestoredPair pair{{kept.define->text(), kept.define->sourceFile(), 0},
                            {kept.settings->text(), kept.settings->sourceFile(), 0},
                            entry.defineBefore,
                            entry.settingsBefore};
    // A stuck save does not end a restore at this point, as it does in Save; the flag is handed on
    // instead.
    return RestoreMaterialFiles(folder_, pair, defineFingerprint_, settingsFingerprint_, lockWaitNotice_, &history_,
                                stuckSave_, *files_, Report());
}

Outcome OpenFolder::Restore(const KeptPair& kept)
{
    // No history entry comes with this pair, so the fingerprints are computed from the kept
    // contents themselves.
    const RestoredPair pair{{kept.define}, {kept.settings}, FingerprintOf(kept.define), FingerprintOf(kept.settings)};
    return RestoreMaterialFiles(folder_, pair, defineFingerprint_, settingsFingerprint_, lockWaitNotice_, &history_,
                                stuckSave_, *files_, Report());
}

}  // namespace kestrin
