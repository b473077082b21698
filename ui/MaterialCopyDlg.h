#pragma once

#include "faces/Face.h"
#include "model/OpenFolder.h"
#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"

#include <filesystem>
#include <string>

namespace kestrin {

// The main dialog's logic: the window's face over the open folder. It loads
// the two files, lists the names, runs the copy command, asks and says what
// happened, on the flow that kestrin-cli shares (Face); its boxes are the
// window's message boxes. It never draws anything itself.
class CMaterialCopyDlg : private Face {
public:
    // The dialog works on the files in `folder`, saving them through `files`
    // and keeping their history as `history` says (by default, none).
    explicit CMaterialCopyDlg(std::filesystem::path folder = ".", HistorySettings history = {},
                              FileSystem& files = SystemFiles());

    int DoModal(DialogHost& host) { return host.RunModal(*this); }

    // The host attaches its window before OnInitDialog.
    void Attach(DialogWindow& window) { window_ = &window; }

    // Removes what killed saves left behind, then loads both files; on a
    // failure shows its box and ends with IDOK.
    //
    // OnInitDialog and OnCommand are what a backend calls; neither lets an
    // exception out (a window procedure could not pass it on): one that
    // escapes a step, such as memory running out, shows its box and ends the
    // dialog with IDCANCEL before anything more is written.
    bool OnInitDialog();
    void RefreshMaterialLists();
    // The copy command: reads and checks the two names, asks about creating
    // the destination, copies, saves both files and shows how it ended.
    void OnPerformCopy();

    // IDOK (Enter) does nothing, IDCANCEL (Esc, the close box) ends the
    // dialog, IDC_PERFORM_COPY runs the copy.
    void OnCommand(int id);
    void OnOK();
    void OnCancel();

    const OpenFolder& openFolder() const { return openFolder_; }

private:
    bool LoadAndList();
    void DispatchCommand(int id);
    // Runs a step, turning an exception that escapes it into its box and the end.
    template <typename Step>
    void Guarded(Step step);

    // Copies in memory; false when the command ended there (with its box,
    // if it has one).
    bool CopyNamedMaterials();
    void SaveCopy();

    MessageResult ShowBox(const std::string& text, const std::string& caption, MessageIcon icon,
                          MessageButtons buttons) override;
    // A line of the program's own goes to standard error; the boxes stay as they are.
    void WriteError(const std::string& text) override;

    DialogWindow* window_ = nullptr;
    // The folder's table, its two files and how they were last read or written.
    OpenFolder openFolder_;
};

}  // namespace kestrin
