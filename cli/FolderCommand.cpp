/*
 * Holds the steps that a command on one folder is built from: load it, read the name arguments,
 * ask before creating a material, then save or summarize. A command that edits takes the folder
 * from LoadFolder, changes its table and hands it to SaveOrSummarize, with a copy of the earlier
 * table when nothing may be written. Boxes and program lines go to standard error, while standard
 * output carries the loaders' lines and the summary. A step that fails has shown its reason in
 * most cases and returns false or nothing, so the caller only has to stop.
 */
#include "cli/FolderCommand.h"

#include "model/disk/FolderFilePath.h"
#include "model/save/PendingSave.h"
#include "model/format/Quoted.h"
#include "cli/OperationLine.h"
#include "cli/PlatformText.h"
#include "cli/YesAnswer.h"
#include "ui/DialogTexts.h"
#include "ui/DialogWindow.h"
#include "ui/OutcomeTexts.h"
#include "ui/StartFolder.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kestrin {

namespace {

constexpr char kNameOrIdKey[] =
    "ERROR! A material's \"name\" and \"active\" (its id) are not set here.\n"
    "Give a material another name with \"kestrin-cli rename\"; ids do not change.\n";
constexpr char kCellIdsKey[] =
    "ERROR! A cell's \"createCell\" holds the cell's ids, which every save writes itself.\n"
    "Set another key.\n";

// The texts of the refusals that only the edits meet.
std::optional<std::string> EditErrorText(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    // A kind without a case here gets the dialog's wording, so a refusal that needs words of its
    // own for the command line needs a case above the default.
    switch (outcome.kind) {
    case Kind::NotFound:
        return "ERROR! No material is named \"" + outcome.text + "\".\n";
    case Kind::NameTaken:
        return "ERROR! Another material is named " + Quoted(outcome.text) +
               " (letter case aside).\nChoose a name that no other material holds.\n";
    case Kind::LastMaterial:
        return "ERROR! " + Quoted(outcome.text) +
               " is the last material; a define file without materials could not be loaded again.\n"
               "Nothing was deleted.\n";
    case Kind::SameFolder:
        return "ERROR! OTHER is this folder: a material cannot be imported from its own files.\n"
               "Name another mod's folder, or use \"kestrin-cli copy\".\n";
    case Kind::SourceNotInOther:
        return "ERROR! No material of the other folder is named \"" + outcome.text + "\".\n";
    // This kind fills both fields: file is the name in this folder, text the name in the other
    // one.
    case Kind::FileOfOther:
        return "ERROR! This folder's " + outcome.file + " is the other folder's " + outcome.text +
               " under another path (a link, or the same file): a save here could change the other folder, "
               "which an import only reads.\nNothing was written; give this folder a copy of the file of its own.\n";
    case Kind::NameOrIdKey:
        return kNameOrIdKey;
    case Kind::CellIdsKey:
        return kCellIdsKey;
    case Kind::LineBreak:
        return "ERROR! A key or value cannot hold a line break or a zero byte.\nGive each on one line.\n";
    case Kind::BadKey:
        return "ERROR! A key cannot be empty or hold a blank or a tab.\nGive the key as one word.\n";
    case Kind::EmptyValue:
        return "ERROR! A value cannot be empty: the next load would pass over its line.\nGive a value.\n";
    case Kind::ValueBlanks:
        return "ERROR! The next load would not read this value back as given: a tab between words comes back "
               "as a blank, a blank at its end is lost.\nSeparate words with blanks and end the value with a word.\n";
    default:
        return DialogErrorText(outcome);
    }
}

}  // namespace

void PrintProgramLine(const std::string& line)
{
    // Standard output is buffered apart from standard error; flushing it first keeps this line
    // after what was printed earlier when both go to the same place.
    std::fflush(stdout);
    WriteText(stderr, "kestrin-cli: " + line + "\n");
    std::fflush(stderr);
}

bool ShowSaveFailure(const Outcome& outcome)
{
    ShowOutcome(outcome);
    if (const std::optional<std::string> reason = FailureReasonLine(outcome))
        PrintProgramLine(*reason);
    // The result is always false, so a caller can show the failure and return it in one statement.
    return false;
}

void SayWhatACutSaveLeft(const std::filesystem::path& folder)
{
    // This only inspects the pending save; finishing it is left to LoadFolder when it may write.
    if (const std::optional<std::string> line = PendingSaveLine(InspectPendingSave(folder)))
        PrintProgramLine(*line);
}

std::filesystem::path CommandFolder(const CommandLine& command)
{
    return SettledFolder(SystemPath(command.folder));
}

std::optional<OpenFolder> LoadFolder(const CommandLine& command, bool mayWrite)
{
    // The callbacks given here and below capture nothing, so they stay valid when the folder moves
    // out to the caller.
    std::optional<OpenFolder> folder(std::in_place, CommandFolder(command),
                                     [](std::string_view text) { WriteText(stdout, text); });
    folder->OnLockWait([] { PrintProgramLine(kLockWaitLine); });
    folder->DescribeSaves(command.history, "kestrin-cli",
                          [](const std::string& reason) { PrintProgramLine(NoHistoryLine(reason)); });
    folder->DescribeOperation(OperationLine(command));
    if (mayWrite) {
        // Finishing comes before the load, so the table is read from the files as that step left
        // them. Without mayWrite the pending save is only reported, and neither it nor any
        // leftovers are touched.
        if (const std::optional<std::string> line = PendingSaveLine(folder->FinishPendingSave()))
            PrintProgramLine(*line);
        folder->RemoveSaveLeftovers();
    } else if (const std::optional<std::string> line = PendingSaveLine(folder->InspectPendingSave())) {
        PrintProgramLine(*line);
    }
    if (const Outcome loaded = folder->Load(); !loaded.done()) {
        ShowOutcome(loaded);
        return std::nullopt;
    }
    return folder;
}

void ShowBox(const std::string& caption, const std::string& text)
{
    std::string shown = caption + "\n" + text;
    // The empty test must come first, since back() on an empty string is undefined. A text that
    // already ends its line gets no second line end.
    if (text.empty() || text.back() != '\n')
        shown += '\n';
    std::fflush(stdout);
    WriteText(stderr, shown);
    std::fflush(stderr);
}

bool ShowError(const std::string& text)
{
    ShowBox(texts::kErrorCaption, text);
    return false;
}

bool ShowOutcome(const Outcome& outcome)
{
    // An outcome that has no text prints nothing, yet the result is still false.
    if (const std::optional<std::string> text = EditErrorText(outcome))
        ShowError(*text);
    return false;
}

std::optional<std::string> NameArgument(const std::string& argument)
{
    std::optional<std::string> name = NameFromArgument(argument);
    if (!name)
        ShowError(texts::kUnstorableName);
    return name;
}

std::optional<std::string> TypedName(const std::string& argument)
{
    std::optional<std::string> name = NameFromArgument(argument);
    // Nothing is shown for a name that cannot be stored, unlike in NameArgument; the empty result
    // passes on to the caller. A long name is cut to one less than the limit: with a limit of 10,
    // 12 bytes would become 9, and 4 would stay 4.
    if (name)
        name->resize(std::min(name->size(), kNameTextLimit - 1));
    return name;
}

bool AskToCreate(const std::string& destination, bool createAnswer)
{
    // The question is printed even when the command line has already answered it, so the output
    // still tells what was agreed to.
    ShowBox(texts::kQuestionCaption, FormatText(texts::kCreateQuestionFormat, "%s", destination));
    if (createAnswer)
        return true;
    // Without a terminal nobody can answer, so the reply is no and standard input is left unread.
    if (!InputIsTerminal())
        return false;
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    // The whole line: what follows a "y" decides as much as the "y".
    std::string reply;
    // c is an int because EOF must stay distinct from every byte value. Input that ends at once
    // leaves the reply empty.
    for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin))
        reply += static_cast<char>(c);
    return IsYesAnswer(reply);
}

std::optional<OpenFolder> LoadQuietly(const std::filesystem::path& path, const std::string& shownName)
{
    // Kept back, and shown only when the load fails.
    const auto diagnostics = std::make_shared<std::string>();
    // The callback lives on inside the returned folder, so it shares ownership of the buffer; a
    // reference to a local string would dangle after the return.
    std::optional<OpenFolder> folder(std::in_place, path,
                                     [diagnostics](std::string_view text) { diagnostics->append(text); });
    if (const Outcome loaded = folder->Load(); !loaded.done()) {
        // The name comes first because a command may have two folders open, then the reason, then
        // the lines kept back from the loaders.
        PrintProgramLine("cannot load the files in " + shownName);
        ShowOutcome(loaded);
        WriteText(stderr, *diagnostics);
        return std::nullopt;
    }
    return folder;
}

bool SaveOrSummarize(OpenFolder& folder, const std::optional<MaterialDatabase>& before, const ChangeNotes& notes,
                     const std::string& successText)
{
    // Counted before the save, while the folder still knows the lines that are about to go.
    const std::size_t droppedLines = folder.LinesASaveDrops();
    // A table in before means a dry run: the save is planned so that its refusals still show, then
    // the differences are printed and Save is never reached.
    if (before) {
        if (const Outcome planned = folder.PlanSave(); !planned.done())
            return ShowSaveFailure(planned);
        WriteText(stdout, SummarizeChanges(*before, folder.table(), notes, droppedLines));
        return true;
    }
    // The warning precedes the save, so it is on screen even when the save then fails. A dry run
    // passes the count to its summary instead.
    if (droppedLines > 0) {
        std::fflush(stdout);
        WriteText(stderr, "kestrin-cli: this save drops " + std::to_string(droppedLines) +
                              (droppedLines == 1 ? " line" : " lines") +
                              " of the files (comments, cells of missing materials, ...); "
                              "\"kestrin-cli check\" lists them.\n");
    }
    if (const Outcome saved = folder.Save(); !saved.done())
        return ShowSaveFailure(saved);
    ShowBox(texts::kSuccessCaption, successText);
    return true;
}

}  // namespace kestrin
