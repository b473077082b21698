/*
 * Holds the stages a command passes through between its parsed arguments and its result: settle
 * the folder, load it, turn arguments into names, then save or print a summary. In the steps that
 * are given a face, an empty result comes after the message was shown, so the caller has only to
 * stop. Loading comes in two forms: one prints as it goes, the other holds the loaders' lines back
 * until the outcome is known.
 */
#include "cli/CommandSteps.h"

#include "cli/OperationLine.h"
#include "cli/PlatformText.h"
#include "faces/BoxTexts.h"
#include "script/LineLengthLimit.h"
#include "faces/OutcomeTexts.h"
#include "faces/SystemPath.h"
#include "model/disk/FolderFilePath.h"
#include "model/save/PendingSave.h"

#include <algorithm>
#include <memory>

namespace kestrin {

void SayWhatACutSaveLeft(Face& face, const std::filesystem::path& folder)
{
    if (const std::optional<std::string> line = PendingSaveLine(InspectPendingSave(folder)))
        face.PrintProgramLine(*line);
}

std::filesystem::path CommandFolder(const CommandLine& command)
{
    return SettledFolder(SystemPath(command.folder));
}

std::optional<OpenFolder> LoadFolder(Face& face, const CommandLine& command, bool mayWrite)
{
    std::optional<OpenFolder> folder(std::in_place, CommandFolder(command),
                                     [](std::string_view text) { WriteText(stdout, text); });
    // The listener and the operation's description are set before the load, so both are in place
    // when it runs and stay with the folder for a later save.
    face.ListenTo(*folder, command.history, "kestrin-cli");
    folder->DescribeOperation(OperationLine(command));
    if (!face.Load(*folder, mayWrite))
        return std::nullopt;
    return folder;
}

std::optional<std::string> NameArgument(Face& face, const std::string& argument)
{
    std::optional<std::string> name = NameFromArgument(argument);
    if (!name)
        face.ShowError(texts::kUnstorableName);
    return name;
}

std::optional<std::string> MaterialNameArgument(Face& face, const std::string& argument)
{
    std::optional<std::string> name = NameArgument(face, argument);
    if (!name)
        return std::nullopt;
    if (const Outcome refusal = NameRefusal(*name, Outcome::Kind::NoSource); !refusal.done()) {
        face.ShowOutcome(refusal);
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> TypedName(const std::string& argument)
{
    std::optional<std::string> name = NameFromArgument(argument);
    // The minimum keeps resize from padding a short name: with a limit of 500, 620 bytes become
    // 499 and 20 stay 20.
    if (name)
        name->resize(std::min(name->size(), kLineLengthLimit - 1));
    return name;
}

std::optional<OpenFolder> LoadQuietly(Face& face, const std::filesystem::path& path, const std::string& shownName)
{
    return ShowQuietLoad(face, LoadKeepingLines(path), shownName);
}

QuietLoad LoadKeepingLines(const std::filesystem::path& path)
{
    // Kept back, and shown only when the load fails.
    const auto diagnostics = std::make_shared<std::string>();
    // The callback shares ownership of the string because it leaves this function with the folder;
    // a reference to a local would dangle.
    std::optional<OpenFolder> folder(std::in_place, path,
                                     [diagnostics](std::string_view text) { diagnostics->append(text); });
    const Outcome loaded = folder->Load();
    return {std::move(folder), loaded, diagnostics};
}

std::optional<OpenFolder> ShowQuietLoad(Face& face, QuietLoad load, const std::string& shownName)
{
    if (!load.loaded.done()) {
        face.PrintProgramLine("cannot load the files in " + shownName);
        face.ShowOutcome(load.loaded);
        WriteText(stderr, *load.diagnostics);
        return std::nullopt;
    }
    // After a successful load the lines kept back are not printed.
    return std::move(load.folder);
}

bool SaveOrSummarize(Face& face, OpenFolder& folder, const std::optional<MaterialDatabase>& before,
                     const ChangeNotes& notes, const std::string& successText)
{
    // Counted ahead of the branch because both ways report it, the dry run inside its summary and
    // the save as a notice.
    const std::size_t droppedLines = folder.LinesASaveDrops();
    if (before) {
        // Planning reports a refusal that is known before writing; either way a dry run returns
        // from this block and never reaches the save.
        if (const Outcome planned = folder.PlanSave(); !planned.done())
            return face.ShowSaveFailure(planned);
        WriteText(stdout, SummarizeChanges(*before, folder.table(), notes, droppedLines));
        return true;
    }
    if (droppedLines > 0) {
        face.PrintProgramLine("this save drops " + std::to_string(droppedLines) +
                              (droppedLines == 1 ? " line" : " lines") +
                              " of the files (comments, cells of missing materials, ...); "
                              "\"kestrin-cli check\" lists them.");
    }
    return face.Save(folder, successText);
}

}  // namespace kestrin
