/*
 * Puts the order of boxes, lines and model calls in one place, while the derived class supplies
 * ShowBox and WriteError. Each step asks the folder for an Outcome and turns one that is not done
 * into a box and false. The error helpers always return false, so a step can return their result
 * directly. Load comes before Copy or Import, which change the table, and Save then writes it.
 */
#include "faces/Face.h"

#include "faces/BoxTexts.h"
#include "faces/OutcomeTexts.h"

#include <cstdio>
#include <utility>

namespace kestrin {

void Face::PrintProgramLine(const std::string& line)
{
    // Both flushes keep the order between the two streams: earlier output comes out before this
    // line, and the line before whatever follows.
    std::fflush(stdout);
    WriteError(program_ + ": " + line + "\n");
    std::fflush(stderr);
}

bool Face::ShowError(const std::string& text)
{
    ShowBox(text, texts::kErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return false;
}

bool Face::ShowOutcome(const Outcome& outcome)
{
    // An outcome without a box text shows nothing here, yet the step still ends as failed.
    if (const std::optional<std::string> text = OutcomeBoxText(outcome))
        ShowError(*text);
    return false;
}

bool Face::ShowSaveFailure(const Outcome& outcome)
{
    ShowOutcome(outcome);
    if (const std::optional<std::string> reason = FailureReasonLine(outcome))
        PrintProgramLine(*reason);
    return false;
}

void Face::ShowSuccess(const std::string& text)
{
    ShowBox(text, texts::kSuccessCaption, MessageIcon::Information, MessageButtons::Ok);
}

bool Face::ConfirmCreate(std::string_view destination)
{
    const std::string question = FormatText(texts::kCreateQuestionFormat, "%s", std::string(destination));
    return ShowBox(question, texts::kQuestionCaption, MessageIcon::Question, MessageButtons::YesNo) ==
           MessageResult::Yes;
}

void Face::ListenTo(OpenFolder& folder, HistorySettings history, std::string historyProgram)
{
    // Both callbacks keep a plain pointer to this face, so they may run only while it exists.
    folder.OnLockWait([this] { PrintProgramLine(kLockWaitLine); });
    folder.DescribeSaves(std::move(history), std::move(historyProgram),
                         [this](const std::string& reason) { PrintProgramLine(NoHistoryLine(reason)); });
}

bool Face::Load(OpenFolder& folder, bool mayWrite)
{
    // Comes before the load, so that the tables are read from files on which a pending save has
    // already been finished. Without leave to write, the state is only inspected.
    const Outcome pending = mayWrite ? folder.FinishPendingSave() : folder.InspectPendingSave();
    if (const std::optional<std::string> line = PendingSaveLine(pending))
        PrintProgramLine(*line);
    if (mayWrite)
        folder.RemoveSaveLeftovers();
    if (const Outcome loaded = folder.Load(); !loaded.done())
        return ShowOutcome(loaded);
    return true;
}

ConfirmCreation Face::Confirmation()
{
    // The model calls this back with the missing name, so the question comes up in the middle of a
    // copy or import.
    return [this](std::string_view missing) { return ConfirmCreate(missing); };
}

bool Face::Copy(OpenFolder& folder, const std::optional<std::string>& source,
                const std::optional<std::string>& destination)
{
    // Checked before the optionals are dereferenced below; either name being nullopt ends the
    // step.
    if (!source || !destination)
        return ShowError(texts::kUnstorableName);
    const Outcome copied = folder.Copy(*source, *destination, Confirmation());
    // ShowOutcome runs only when the copy is not done, and its false becomes the result.
    return copied.done() || ShowOutcome(copied);
}

bool Face::Import(OpenFolder& folder, const OpenFolder& other, const std::optional<std::string>& source,
                  const std::optional<std::string>& destination)
{
    if (!source || !destination)
        return ShowError(texts::kUnstorableName);
    const Outcome imported = folder.Import(other, *source, *destination, Confirmation());
    return imported.done() || ShowOutcome(imported);
}

bool Face::Save(OpenFolder& folder, const std::string& successText)
{
    // The success box waits until the save is done, so it never appears for a failed one.
    if (const Outcome saved = folder.Save(); !saved.done())
        return ShowSaveFailure(saved);
    ShowSuccess(successText);
    return true;
}

}  // namespace kestrin
