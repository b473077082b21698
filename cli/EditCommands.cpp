#include "cli/EditCommands.h"

#include "cli/MaterialDescription.h"
#include "cli/PlatformText.h"
#include "cli/TableCommand.h"
#include "model/CaseFold.h"
#include "model/StorableProperty.h"
#include "ui/DialogTexts.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace kestrin {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

constexpr char kRenameSucceeded[] = "Rename and Save was a Success!\n";
constexpr char kDeleteSucceeded[] = "Delete and Save was a Success!\n";
constexpr char kSetSucceeded[] = "Set and Save was a Success!\n";
constexpr char kNameOrIdKey[] =
    "ERROR! A material's \"name\" and \"active\" (its id) are not set here.\n"
    "Give a material another name with \"kestrin-cli rename\"; ids do not change.\n";
constexpr char kCellIdsKey[] =
    "ERROR! A cell's \"createCell\" holds the cell's ids, which every save writes itself.\n"
    "Set another key.\n";
constexpr char kUnstorableText[] =
    "ERROR! A key or value holds a character that the material files cannot store.\n"
    "Give it in characters of the system's ANSI code page.\n";

// Checks the arguments of an edit and makes it in memory, noting what a
// summary needs; false when the command ended there (with its box).
using Edit = std::function<bool(ConsoleWindow& window, MaterialDatabase& table, ChangeNotes& notes)>;

int RunEdit(const CommandLine& command, const Edit& edit, const char* successText)
{
    ConsoleWindow window(nullptr);
    bool succeeded = false;
    window.SetCommand([&](CMaterialCopyDlg& dialog) {
        const std::optional<MaterialDatabase> before =
            command.dryRun ? std::optional(dialog.database()) : std::nullopt;
        ChangeNotes notes;
        if (edit(window, dialog.database(), notes))
            succeeded = SaveOrSummarize(dialog, before, notes, successText);
    });
    RunDialog(window);
    return succeeded ? kExitSuccess : kExitFailure;
}

// Why `key` and `value` cannot be set in a material or a cell, or nullopt.
std::optional<std::string> PropertyRefusal(bool cell, const std::string& key, const std::string& value)
{
    const std::string_view prefix = cell ? kSettingsLinePrefix : kDefineLinePrefix;
    if (!cell && (EqualsNoCase(key, "name") || EqualsNoCase(key, "active")))
        return kNameOrIdKey;
    if (cell && EqualsNoCase(key, "createCell"))
        return kCellIdsKey;
    switch (FindPropertyFault(prefix, key, value)) {
    case PropertyFault::None:
        return std::nullopt;
    case PropertyFault::LineBreak:
        return "ERROR! A key or value cannot hold a line break or a zero byte.\nGive each on one line.\n";
    case PropertyFault::BadKey:
        return "ERROR! A key cannot be empty or hold a blank or a tab.\nGive the key as one word.\n";
    case PropertyFault::EmptyValue:
        return "ERROR! A value cannot be empty: the next load would pass over its line.\nGive a value.\n";
    case PropertyFault::TooLong:
        break;
    }
    const std::size_t length = prefix.size() + key.size() + 1 + value.size();
    return "ERROR! The line of \"" + key + "\" would be " + std::to_string(length) +
           " bytes long; a line of the material files holds at most " + std::to_string(kLineLengthLimit - 1) +
           ".\nGive a shorter value.\n";
}

bool Rename(const CommandLine& command, ConsoleWindow& window, MaterialDatabase& table)
{
    const std::optional<std::string> oldName = NameArgument(window, command.operands[0], texts::kNoSource);
    if (!oldName)
        return false;
    const std::optional<std::string> newName = NameArgument(window, command.operands[1], texts::kNoDestination);
    if (!newName)
        return false;
    const Material* material = FindNamedMaterial(window, table, *oldName);
    if (!material)
        return false;
    // A second material of that name could never be picked.
    if (const Material* holder = table.FindOtherMaterialByName(*material, *newName))
        return ShowError(window, "ERROR! Another material is named " + MaterialLabel(*holder) +
                                     " (letter case aside).\nChoose a name that no other material holds.\n");
    return table.RenameMaterial(*oldName, *newName) == 0;
}

bool Delete(const CommandLine& command, ConsoleWindow& window, MaterialDatabase& table, ChangeNotes& notes)
{
    const std::optional<std::string> name = NameArgument(window, command.operands[0], texts::kNoSource);
    const Material* material = name ? FindNamedMaterial(window, table, *name) : nullptr;
    if (!material)
        return false;
    notes.removed.push_back(static_cast<std::size_t>(material - table.materials.data()));
    return table.DeleteMaterial(*name) == 0;
}

// The cell half of set: NAME's first cell for PARTNER's id must be there,
// or be made with --create-cell.
bool SetInCell(const CommandLine& command, ConsoleWindow& window, MaterialDatabase& table, const std::string& name,
               const std::string& key, const std::string& value)
{
    const Material* material = FindNamedMaterial(window, table, name);
    const std::optional<std::string> partnerName =
        material ? NameArgument(window, command.partner, texts::kNoSource) : std::nullopt;
    const Material* partner = partnerName ? FindNamedMaterial(window, table, *partnerName) : nullptr;
    if (!partner)
        return false;
    const bool hasCell = std::any_of(material->cells.begin(), material->cells.end(),
                                     [&](const MaterialCell& cell) { return cell.partnerId == partner->id; });
    if (!hasCell && !command.createCell)
        return ShowError(window, "ERROR! " + MaterialLabel(*material) + " has no cell for " + MaterialLabel(*partner) +
                                     ".\nAdd --create-cell to make one.\n");
    return table.SetCellProperty(name, *partnerName, key, value, command.createCell) == 0;
}

bool Set(const CommandLine& command, ConsoleWindow& window, MaterialDatabase& table)
{
    const std::optional<std::string> name = NameArgument(window, command.operands[0], texts::kNoSource);
    if (!name)
        return false;
    const std::optional<std::string> key = NameFromArgument(command.operands[1]);
    const std::optional<std::string> value = NameFromArgument(command.operands[2]);
    if (!key || !value)
        return ShowError(window, kUnstorableText);
    if (const std::optional<std::string> refusal = PropertyRefusal(command.withPartner, *key, *value))
        return ShowError(window, *refusal);
    if (command.withPartner)
        return SetInCell(command, window, table, *name, *key, *value);
    return FindNamedMaterial(window, table, *name) && table.SetMaterialProperty(*name, *key, *value) == 0;
}

}  // namespace

int RunRename(const CommandLine& command)
{
    return RunEdit(
        command,
        [&](ConsoleWindow& window, MaterialDatabase& table, ChangeNotes&) { return Rename(command, window, table); },
        kRenameSucceeded);
}

int RunDelete(const CommandLine& command)
{
    return RunEdit(
        command,
        [&](ConsoleWindow& window, MaterialDatabase& table, ChangeNotes& notes) {
            return Delete(command, window, table, notes);
        },
        kDeleteSucceeded);
}

int RunSet(const CommandLine& command)
{
    return RunEdit(
        command,
        [&](ConsoleWindow& window, MaterialDatabase& table, ChangeNotes&) { return Set(command, window, table); },
        kSetSucceeded);
}

}  // namespace kestrin
