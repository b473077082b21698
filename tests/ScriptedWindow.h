/*
 * Runs the material copy dialog without a real window, so that a test can read back what the
 * dialog did. RunModal attaches this object to the dialog and starts it; the dialog's calls then
 * read the texts, fill the sorted lists and append to boxes and endResults. Yes/No questions use
 * up answers from the front.
 */
#pragma once

#include "faces/SortedInsert.h"
#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"
#include "ui/MaterialCopyDlg.h"

#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrin::test {

struct ShownBox {
    std::string text;
    std::string caption;
    MessageIcon icon;
    MessageButtons buttons;

    bool operator==(const ShownBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownBox& box)
{
    return out << "[" << box.caption << "] " << box.text << " (icon " << static_cast<int>(box.icon) << ", buttons "
               << static_cast<int>(box.buttons) << ")";
}

inline ShownBox ErrorBox(const std::string& text)
{
    return {text, "ERROR!", MessageIcon::Error, MessageButtons::Ok};
}

// A window that records what the dialog asks of it and answers questions
// from a script. Its combo boxes sort like the real ones.
class ScriptedWindow : public DialogWindow, public DialogHost {
public:
    std::string sourceText;
    std::string destinationText;
    std::vector<std::string> sourceList;
    std::vector<std::string> destinationList;
    std::string status;
    std::vector<ShownBox> boxes;
    std::deque<MessageResult> answers;  // for Yes/No boxes, in order
    // Each EndDialog call adds one, so a dialog that ends twice shows.
    std::vector<int> endResults;
    // False makes both combo boxes return no text at all.
    bool representable = true;

    void Type(const std::string& source, const std::string& destination)
    {
        sourceText = source;
        destinationText = destination;
    }

    // Takes no input: a dialog that has not ended by the close of OnInitDialog is cancelled.
    // endResults must be empty at the start, as an older result would suppress the cancel and be
    // returned, and the cancel must lead to EndDialog, or front() has nothing to return.
    int RunModal(CMaterialCopyDlg& dialog) override
    {
        dialog.Attach(*this);
        dialog.OnInitDialog();
        if (endResults.empty())
            dialog.OnCommand(kIdCancel);
        return endResults.front();
    }

    std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) override
    {
        if (!representable)
            return std::nullopt;
        // One place of the limit is held back: a limit of 5 turns "Gravel" into "Grav".
        return (combo == ComboBox::Source ? sourceText : destinationText).substr(0, limit - 1);
    }
    void ResetCombo(ComboBox combo) override
    {
        List(combo).clear();
        (combo == ComboBox::Source ? sourceText : destinationText).clear();
    }
    void AddComboString(ComboBox combo, const std::string& text) override
    {
        std::vector<std::string>& list = List(combo);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(list, text)), text);
    }
    void SetStatusText(const std::string& text) override { status = text; }
    MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) override
    {
        // Recorded before any answer is sought, so an unexpected question is on record even when
        // it throws.
        boxes.push_back({text, caption, icon, buttons});
        if (buttons == MessageButtons::Ok)
            return MessageResult::Ok;
        if (answers.empty())
            throw std::logic_error("unexpected question: " + text);
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void EndDialog(int result) override { endResults.push_back(result); }

private:
    std::vector<std::string>& List(ComboBox combo)
    {
        return combo == ComboBox::Source ? sourceList : destinationList;
    }
};

}  // namespace kestrin::test
