/*
 * Runs a CMaterialCopyDlg with no window on screen: RunModal attaches this object, and the dialog
 * calls back into it for texts, lists, boxes and its end. EndDialog only records that the dialog
 * ended and with what result; RunModal reads both between its steps. Nothing clears these flags
 * again, so one object serves one run.
 */
#include "cli/ConsoleWindow.h"

#include "cli/PlatformText.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/SortedInsert.h"

namespace kestrin {

ConsoleWindow::ConsoleWindow(QuestionAnswer answer, std::FILE* messages)
    : answer_(std::move(answer)), messages_(messages)
{
}

void ConsoleWindow::EnterText(ComboBox combo, std::optional<std::string> text)
{
    Text(combo) = std::move(text);
}

int ConsoleWindow::RunModal(CMaterialCopyDlg& dialog)
{
    dialog.Attach(*this);
    dialog.OnInitDialog();
    // An end during initialisation means that the command must not run; loadFailed() reports this
    // case afterwards.
    if (ended_) {
        endedDuringInit_ = true;
        return result_;
    }
    if (command_)
        command_(dialog);
    // A command that leaves the dialog open is followed by Cancel, so that the dialog can end
    // itself and set the result.
    if (!ended_)
        dialog.OnCommand(kIdCancel);
    return result_;
}

std::optional<std::string> ConsoleWindow::GetComboText(ComboBox combo, std::size_t limit)
{
    const std::optional<std::string>& text = Text(combo);
    if (!text)
        return std::nullopt;
    // The limit counts a terminating zero as a text buffer would: 5 gives at most 4 bytes. A limit
    // of 0 is handled apart because 0 - 1 would wrap round to the largest size.
    return text->substr(0, limit > 0 ? limit - 1 : 0);
}

void ConsoleWindow::ResetCombo(ComboBox combo)
{
    if (combo == ComboBox::Source)
        sourceList_.clear();
    // This also replaces a nullopt, and a text entered before the reset is lost.
    Text(combo) = std::string();
}

void ConsoleWindow::AddComboString(ComboBox combo, const std::string& text)
{
    // Only the source list is ever read back (both lists hold the same
    // names), so only it is kept; sorting it on each insertion would move the
    // whole list once per material.
    if (combo != ComboBox::Source)
        return;
    sourceList_.push_back(text);
    sourceSorted_ = false;
}

const std::vector<std::string>& ConsoleWindow::listedNames() const
{
    // Sorts at most once per batch of additions; the reference returned shows later additions
    // unsorted until this is called again.
    if (!sourceSorted_) {
        SortAsInserted(sourceList_);
        sourceSorted_ = true;
    }
    return sourceList_;
}

void ConsoleWindow::SetStatusText(const std::string&) {}

MessageResult ConsoleWindow::ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon,
                                            MessageButtons buttons)
{
    std::string shown = caption + "\n" + text;
    if (text.empty() || text.back() != '\n')
        shown += '\n';
    std::fflush(stdout);
    WriteText(messages_, shown);
    std::fflush(messages_);
    // With no answer function a question counts as No, as calling an empty std::function would
    // throw.
    if (buttons == MessageButtons::YesNo)
        return answer_ ? answer_(text) : MessageResult::No;
    return MessageResult::Ok;
}

void ConsoleWindow::EndDialog(int result)
{
    ended_ = true;
    result_ = result;
}

std::optional<std::string>& ConsoleWindow::Text(ComboBox combo)
{
    return combo == ComboBox::Source ? sourceText_ : destinationText_;
}

}  // namespace kestrin
