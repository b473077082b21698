/*
 * Lists a folder's materials, describes one of them, or copies materials within the folder.
 * Listing and describing load the table, print to standard output and leave the files' content
 * alone. Copying runs all its pairs on the one table in memory and reaches the save only when
 * every pair succeeded, so a failed pair leaves none of the others saved.
 */
#include "cli/Commands.h"

#include "cli/CommandSteps.h"
#include "cli/ConsoleFace.h"
#include "cli/MaterialDescription.h"
#include "cli/PlatformText.h"
#include "faces/BoxTexts.h"
#include "faces/ExitStatus.h"
#include "faces/MaterialNames.h"

#include <optional>
#include <string>

namespace kestrin {

namespace {

// The names as the dialog lists them: sorted, with their ids for --ids.
std::string Listing(const MaterialDatabase& table, bool withIds)
{
    std::string out;
    for (const NamedMaterial& material : ListedMaterials(table)) {
        // With ids a row is the id, a tab and the name; without them it is the name alone.
        if (withIds)
            out.append(std::to_string(material.id)).append("\t");
        out.append(material.name).append("\n");
    }
    return out;
}

// Runs the copies of SOURCE DESTINATION pairs in order on one table, as the
// dialog would run them one after the other; false after the first that
// fails, which a run of several pairs names.
bool CopyPairs(Face& face, OpenFolder& folder, const CommandLine& command,
               const std::vector<std::optional<std::string>>& names)
{
    const std::vector<std::string>& operands = command.operands;
    // Names alternate between source and destination: four names make two pairs, at positions 0
    // and 1, then 2 and 3.
    const std::size_t pairs = names.size() / 2;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        if (face.Copy(folder, names[2 * pair], names[2 * pair + 1]))
            continue;
        if (pairs > 1) {
            // A name that could not be converted has no value, so the operand is shown as typed;
            // this needs names and operands to run in parallel.
            const auto shown = [&](std::size_t i) { return names[i].value_or(operands[i]); };
            face.PrintProgramLine("copy " + std::to_string(pair + 1) + " of " + std::to_string(pairs) + " failed (" +
                                  shown(2 * pair) + " onto " + shown(2 * pair + 1) + "); nothing was written.");
        }
        // Pairs copied earlier remain in the folder's table, so the caller must leave without
        // saving.
        return false;
    }
    return true;
}

}  // namespace

int RunList(const CommandLine& command)
{
    ConsoleFace face;
    const std::optional<OpenFolder> folder = LoadFolder(face, command, false);
    if (!folder)
        return kExitFailure;
    WriteText(stdout, Listing(folder->table(), command.withIds));
    return kExitSuccess;
}

int RunShow(const CommandLine& command)
{
    // Only the material goes to standard output; the loaders' lines matter
    // only when a load fails.
    ConsoleFace face;
    SayWhatACutSaveLeft(face, CommandFolder(command));
    std::string diagnostics;
    // The callback refers to diagnostics, which is declared first and therefore outlives the
    // folder.
    OpenFolder folder(CommandFolder(command), [&diagnostics](std::string_view text) { diagnostics.append(text); });
    if (const Outcome loaded = folder.Load(); !loaded.done()) {
        face.ShowOutcome(loaded);
        WriteText(stderr, diagnostics);
        return kExitFailure;
    }
    const std::optional<std::string> name = MaterialNameArgument(face, command.operands[0]);
    if (!name)
        return kExitFailure;
    const Material* material = folder.table().FindMaterialByName(*name);
    // The comma discards what ShowOutcome returns and gives back the exit status.
    if (!material)
        return face.ShowOutcome(Refusal(Outcome::Kind::NotFound, *name)), kExitFailure;
    WriteText(stdout, DescribeMaterial(folder.table(), *material));
    return kExitSuccess;
}

int RunCopy(const CommandLine& command)
{
    ConsoleFace face(command.createAnswer);
    std::optional<OpenFolder> folder = LoadFolder(face, command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    std::vector<std::optional<std::string>> names;
    for (const std::string& operand : command.operands)
        names.push_back(TypedName(operand));
    // Taken before the first copy, because CopyPairs changes the folder's own table.
    const std::optional<MaterialDatabase> before = command.dryRun ? std::optional(folder->table()) : std::nullopt;
    if (!CopyPairs(face, *folder, command, names))
        return kExitFailure;
    ChangeNotes notes;
    // Destinations sit at the odd positions, 1 and 3 for two pairs. They are looked up after the
    // last copy, so the pointers refer to the table as it will be saved or summarized.
    for (std::size_t pair = 1; pair < names.size(); pair += 2)
        notes.destinations.push_back(folder->table().FindMaterialByName(*names[pair]));
    return SaveOrSummarize(face, *folder, before, notes, texts::kCopySucceeded) ? kExitSuccess : kExitFailure;
}

}  // namespace kestrin
