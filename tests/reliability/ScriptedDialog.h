#pragma once

#include "ui/DialogWindow.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/SortedInsert.h"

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

inline void PrintTo(const ShownBox& box, std::ostream* out)
{
    *out << '[' << box.caption << "] " << box.text;
}

inline ShownBox ErrorBox(std::string text)
{
    return {std::move(text), "ERROR!", MessageIcon::Error, MessageButtons::Ok};
}

// A window that records what the dialog shows and answers the question as told.
class ScriptedWindow : public DialogWindow {
public:
    std::string sourceText;
    std::string destinationText;
    MessageResult answer = MessageResult::Yes;
    std::vector<ShownBox> boxes;
    std::vector<std::string> listedNames;
    bool ended = false;

    std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) override
    {
        const std::string& text = combo == ComboBox::Source ? sourceText : destinationText;
        return text.substr(0, limit - 1);
    }
    void ResetCombo(ComboBox combo) override
    {
        if (combo == ComboBox::Source)
            listedNames.clear();
        (combo == ComboBox::Source ? sourceText : destinationText).clear();
    }
    void AddComboString(ComboBox combo, const std::string& text) override
    {
        if (combo == ComboBox::Source)
            listedNames.insert(listedNames.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(listedNames, text)),
                               text);
    }
    void SetStatusText(const std::string&) override {}
    MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) override
    {
        boxes.push_back({text, caption, icon, buttons});
        return buttons == MessageButtons::YesNo ? answer : MessageResult::Ok;
    }
    void EndDialog(int) override { ended = true; }
};

// The dialog on a scripted window, initialised on the files of the working
// directory.
struct ScriptedDialog {
    ScriptedWindow window;
    CMaterialCopyDlg dialog;

    ScriptedDialog()
    {
        dialog.Attach(window);
        dialog.OnInitDialog();
    }

    // Types the two names and presses the button; returns the boxes shown.
    const std::vector<ShownBox>& Copy(const std::string& source, const std::string& destination)
    {
        window.boxes.clear();
        window.sourceText = source;
        window.destinationText = destination;
        dialog.OnCommand(kIdPerformCopy);
        return window.boxes;
    }
};

inline ShownBox QuestionBox(const std::string& destination)
{
    return {"Unable to find destination material name!\nWould you like to create this as a new material?\n\n"
            "New Material name: \"" +
                destination + "\"",
            "Create New?", MessageIcon::Question, MessageButtons::YesNo};
}

inline const ShownBox kSuccessBox{"Copy and Save was a Success!\n", "SUCCESS!", MessageIcon::Information,
                                  MessageButtons::Ok};

}  // namespace kestrin::test
