/*
 * Runs rename, delete and set through one sequence: load the folder, edit its table in memory,
 * then save or, for a dry run, summarize. RunEdit owns that sequence, and each command supplies
 * only its edit as a function. An edit that returns false stops the run before the save step, so a
 * refused edit leaves the files as they were. Refusals go through the face, which RunEdit creates
 * and shares with the loading, the edit and the save.
 */
#include "cli/Commands.h"

#include "cli/CommandSteps.h"
#include "cli/ConsoleFace.h"
#include "cli/MaterialDescription.h"
#include "cli/PlatformText.h"
#include "faces/BoxTexts.h"
#include "faces/ExitStatus.h"
#include "model/table/StorableProperty.h"

#include <functional>
#include <optional>
#include <string>

namespace kestrin {

namespace {

constexpr char kRenameSucceeded[] = "Rename and Save was a Success!\n";
constexpr char kDeleteSucceeded[] = "Delete and Save was a Success!\n";
constexpr char kSetSucceeded[] = "Set and Save was a Success!\n";
// For the key and value of `set` only; a partner name that cannot be stored gets
// texts::kUnstorableName instead.
constexpr char kUnstorableText[] =
    "ERROR! A key or value holds a character that the material files cannot store.\n"
    "Give it in characters of the system's ANSI code page.\n";

// Makes an edit in memory on the loaded folder; false when the command
// ended there (with its box).
using Edit = std::function<bool(Face& face, OpenFolder& folder)>;

// Turns the outcome of each step into the exit status: a failed load, edit or save gives
// kExitFailure.
int RunEdit(const CommandLine& command, const Edit& edit, const char* successText)
{
    ConsoleFace face;
    std::optional<OpenFolder> folder = LoadFolder(face, command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    // The copy has to be taken before the edit, which changes the folder's table in place. It
    // costs a whole table, so a real save goes without it and passes nullopt.
    const std::optional<MaterialDatabase> before = command.dryRun ? std::optional(folder->table()) : std::nullopt;
    if (!edit(face, *folder))
        return kExitFailure;
    return SaveOrSummarize(face, *folder, before, ChangeNotes(), successText) ? kExitSuccess : kExitFailure;
}

// The boxes of the refusals whose texts name more than the outcome holds.
bool ShowSetOutcome(Face& face, const Outcome& outcome, const OpenFolder& folder, const std::string& name, bool inCell,
                    const std::string& key, const std::string& value)
{
    const MaterialDatabase& table = folder.table();
    // Both lookups are dereferenced unchecked: this relies on NoCell being given only when `name`
    // and the partner in `outcome.text` are both in the table.
    if (outcome.kind == Outcome::Kind::NoCell) {
        return face.ShowError("ERROR! " + MaterialLabel(*table.FindMaterialByName(name)) + " has no cell for " +
                         MaterialLabel(*table.FindMaterialByName(outcome.text)) + ".\nAdd --create-cell to make one.\n");
    }
    if (outcome.kind == Outcome::Kind::PropertyTooLong) {
        // Counts the line as it would be written: prefix, key, one separator, value. A key of 4
        // bytes and a value of 10 make 15 bytes on top of the prefix, which depends on the file
        // that the property goes to.
        const std::size_t length = (inCell ? kSettingsLinePrefix : kDefineLinePrefix).size() + key.size() + 1 + value.size();
        return face.ShowError("ERROR! The line of \"" + key + "\" would be " + std::to_string(length) +
                         " bytes long; a line of the material files holds at most " +
                         std::to_string(kLineLengthLimit - 1) + ".\nGive a shorter value.\n");
    }
    return face.ShowOutcome(outcome);
}

bool Rename(Face& face, const CommandLine& command, OpenFolder& folder)
{
    // The old name is examined first, so when both arguments are unusable only the first is
    // reported.
    const std::optional<std::string> oldName = MaterialNameArgument(face, command.operands[0]);
    if (!oldName)
        return false;
    const std::optional<std::string> newName = NameArgument(face, command.operands[1]);
    if (!newName)
        return false;
    const Outcome renamed = folder.Rename(*oldName, *newName);
    // The box is shown only when the rename was refused, as || stops at a true left side; the
    // box's result then becomes that of the edit.
    return renamed.done() || face.ShowOutcome(renamed);
}

bool Delete(Face& face, const CommandLine& command, OpenFolder& folder)
{
    const std::optional<std::string> name = NameArgument(face, command.operands[0]);
    if (!name)
        return false;
    const Outcome deleted = folder.Delete(*name);
    return deleted.done() || face.ShowOutcome(deleted);
}

bool Set(Face& face, const CommandLine& command, OpenFolder& folder)
{
    const std::optional<std::string> name = MaterialNameArgument(face, command.operands[0]);
    if (!name)
        return false;
    // These conversions are given no face and so report nothing themselves; one box below covers a
    // failure of either.
    const std::optional<std::string> key = NameFromArgument(command.operands[1]);
    const std::optional<std::string> value = NameFromArgument(command.operands[2]);
    if (!key || !value)
        return face.ShowError(kUnstorableText);
    // Without a partner option this stays nullopt, which is no error: the property then belongs to
    // the material itself.
    std::optional<std::string> partner = command.withPartner ? NameFromArgument(command.partner) : std::nullopt;
    if (command.withPartner && !partner) {
        // A partner the files cannot hold is refused where its name is
        // checked: an empty one stands in for it, refused there and then.
        const Outcome reached = folder.SetCellProperty(*name, "", *key, *value, command.createCell);
        if (reached.kind == Outcome::Kind::NoSource)
            return face.ShowError(texts::kUnstorableName);
        // Outcomes of other kinds keep their own boxes; `true` makes a length count with the
        // settings file's prefix.
        return ShowSetOutcome(face, reached, folder, *name, true, *key, *value);
    }
    // `*partner` is reached only with a value, since the branch above returns for a partner that
    // could not be converted.
    const Outcome set = command.withPartner
                            ? folder.SetCellProperty(*name, *partner, *key, *value, command.createCell)
                            : folder.SetProperty(*name, *key, *value);
    return set.done() || ShowSetOutcome(face, set, folder, *name, command.withPartner, *key, *value);
}

}  // namespace

int RunRename(const CommandLine& command)
{
    // The lambda holds `command` by reference, which is enough because RunEdit calls it before
    // returning and does not keep it.
    return RunEdit(command, [&](Face& face, OpenFolder& folder) { return Rename(face, command, folder); }, kRenameSucceeded);
}

int RunDelete(const CommandLine& command)
{
    return RunEdit(command, [&](Face& face, OpenFolder& folder) { return Delete(face, command, folder); }, kDeleteSucceeded);
}

int RunSet(const CommandLine& command)
{
    return RunEdit(command, [&](Face& face, OpenFolder& folder) { return Set(face, command, folder); }, kSetSucceeded);
}

}  // namespace kestrin
