#include "cli/DialogCommands.h"

#include "faces/ExitStatus.h"
#include "cli/FolderCommand.h"
#include "cli/MaterialDescription.h"
#include "cli/PlatformText.h"
#include "ui/DialogTexts.h"
#include "ui/DialogWindow.h"
#include "faces/OutcomeTexts.h"
#include "faces/SortedInsert.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

namespace {

// The names as the dialog lists them: sorted, with their ids for --ids.
std::string Listing(const MaterialDatabase& database, bool withIds)
{
    struct Listed {
        std::string_view name;
        std::int32_t id;
    };
    std::vector<Listed> listed;
    for (const Material& material : database.materials) {
        if (const std::optional<std::string_view> name = material.Name())
            listed.push_back({*name, material.id});
    }
    SortAsInserted(listed, [](const Listed& item) { return item.name; });
    std::string out;
    for (const Listed& item : listed) {
        if (withIds)
            out.append(std::to_string(item.id)).append("\t");
        out.append(item.name).append("\n");
    }
    return out;
}

// One copy as the dialog's command runs it, up to the save: false when it
// ended with its box (or the model's line).
bool CopyOne(OpenFolder& folder, const std::optional<std::string>& source,
             const std::optional<std::string>& destination, bool createAnswer)
{
    if (!source || !destination)
        return ShowError(texts::kUnstorableName);
    const Outcome copied = folder.Copy(*source, *destination, [createAnswer](std::string_view missing) {
        return AskToCreate(std::string(missing), createAnswer);
    });
    return copied.done() || ShowOutcome(copied);
}

// Runs the copies of SOURCE DESTINATION pairs in order on one table, as the
// dialog would run them one after the other; false after the first that
// fails, which a run of several pairs names.
bool CopyPairs(OpenFolder& folder, const CommandLine& command, const std::vector<std::optional<std::string>>& names)
{
    const std::vector<std::string>& operands = command.operands;
    const std::size_t pairs = names.size() / 2;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        if (CopyOne(folder, names[2 * pair], names[2 * pair + 1], command.createAnswer))
            continue;
        if (pairs > 1) {
            const auto shown = [&](std::size_t i) { return names[i].value_or(operands[i]); };
            std::fflush(stdout);
            WriteText(stderr, "kestrin-cli: copy " + std::to_string(pair + 1) + " of " + std::to_string(pairs) +
                                  " failed (" + shown(2 * pair) + " onto " + shown(2 * pair + 1) +
                                  "); nothing was written.\n");
        }
        return false;
    }
    return true;
}

}  // namespace

int RunList(const CommandLine& command)
{
    const std::optional<OpenFolder> folder = LoadFolder(command, false);
    if (!folder)
        return kExitFailure;
    WriteText(stdout, Listing(folder->table(), command.withIds));
    return kExitSuccess;
}

int RunShow(const CommandLine& command)
{
    // Only the material goes to standard output; the loaders' lines matter
    // only when a load fails.
    SayWhatACutSaveLeft(CommandFolder(command));
    std::string diagnostics;
    OpenFolder folder(CommandFolder(command), [&diagnostics](std::string_view text) { diagnostics.append(text); });
    if (const Outcome loaded = folder.Load(); !loaded.done()) {
        ShowOutcome(loaded);
        WriteText(stderr, diagnostics);
        return kExitFailure;
    }
    const std::optional<std::string> name = NameArgument(command.operands[0]);
    if (!name)
        return kExitFailure;
    if (const Outcome refusal = NameRefusal(*name, Outcome::Kind::NoSource); !refusal.done())
        return ShowOutcome(refusal), kExitFailure;
    const Material* material = folder.table().FindMaterialByName(*name);
    if (!material)
        return ShowOutcome(Refusal(Outcome::Kind::NotFound, *name)), kExitFailure;
    WriteText(stdout, DescribeMaterial(folder.table(), *material));
    return kExitSuccess;
}

int RunCopy(const CommandLine& command)
{
    std::optional<OpenFolder> folder = LoadFolder(command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    std::vector<std::optional<std::string>> names;
    for (const std::string& operand : command.operands)
        names.push_back(TypedName(operand));
    const std::optional<MaterialDatabase> before = command.dryRun ? std::optional(folder->table()) : std::nullopt;
    if (!CopyPairs(*folder, command, names))
        return kExitFailure;
    ChangeNotes notes;
    for (std::size_t pair = 1; pair < names.size(); pair += 2)
        notes.destinations.push_back(folder->table().FindMaterialByName(*names[pair]));
    return SaveOrSummarize(*folder, before, notes, texts::kCopySucceeded) ? kExitSuccess : kExitFailure;
}

}  // namespace kestrin
