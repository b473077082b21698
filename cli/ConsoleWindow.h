#pragma once

#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// The dialog's window on a terminal: the combo texts come from the command
// line, message boxes go to standard error (after what standard output
// holds so far, so that the two streams interleave in order), the question
// is answered by a given policy.
class ConsoleWindow : public DialogWindow, public DialogHost {
public:
    using QuestionAnswer = std::function<MessageResult(const std::string& text)>;

    explicit ConsoleWindow(QuestionAnswer answer, std::FILE* messages = stderr);

    // Puts a text into a combo box's edit field, as if typed; nullopt
    // stands for a text that 8-bit files cannot hold.
    void EnterText(ComboBox combo, std::optional<std::string> text);

    // The dialog's lists after it initialised, in their sorted order.
    const std::vector<std::string>& listedNames() const;
    bool loadFailed() const { return endedDuringInit_; }

    // Runs OnInitDialog, then `command` unless the dialog ended while loading.
    void SetCommand(std::function<void(CMaterialCopyDlg&)> command) { command_ = std::move(command); }
    int RunModal(CMaterialCopyDlg& dialog) override;

    std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) override;
    void ResetCombo(ComboBox combo) override;
    void AddComboString(ComboBox combo, const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) override;
    void EndDialog(int result) override;

private:
    std::optional<std::string>& Text(ComboBox combo);

    std::optional<std::string> sourceText_ = std::string();
    std::optional<std::string> destinationText_ = std::string();
    QuestionAnswer answer_;
    std::FILE* messages_;
    std::function<void(CMaterialCopyDlg&)> command_;
    // Texts are appended as they come and sorted when the list is read.
    mutable std::vector<std::string> sourceList_;
    mutable bool sourceSorted_ = true;
    bool ended_ = false;
    bool endedDuringInit_ = false;
    int result_ = 0;
};

}  // namespace kestrin
