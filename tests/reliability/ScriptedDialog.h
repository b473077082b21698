#pragma once

#include "tests/ScriptedWindow.h"

#include <string>
#include <vector>

namespace kestrin::test {

// The dialog on a scripted window, initialised on the files of the working
// directory, saving through `files`.
struct ScriptedDialog {
    ScriptedWindow window;
    CMaterialCopyDlg dialog;

    explicit ScriptedDialog(FileSystem& files = SystemFiles()) : dialog(".", {}, files)
    {
        dialog.Attach(window);
        dialog.OnInitDialog();
    }

    // Types the two names, presses the button and answers Yes if asked;
    // returns the boxes shown.
    const std::vector<ShownBox>& Copy(const std::string& source, const std::string& destination)
    {
        window.boxes.clear();
        window.answers = {MessageResult::Yes};
        window.Type(source, destination);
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
