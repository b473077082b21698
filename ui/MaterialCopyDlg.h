#pragma once

#include "model/MaterialDatabase.h"
#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"

namespace kestrin {

// The main dialog's logic: loads the two files, lists the names, runs the
// copy command and says what happened. It never draws anything itself.
class CMaterialCopyDlg {
public:
    int DoModal(DialogHost& host) { return host.RunModal(*this); }

    // The host attaches its window before OnInitDialog.
    void Attach(DialogWindow& window) { m_window = &window; }

    // Loads both files; on a failure shows its box and ends with IDOK.
    bool OnInitDialog();
    void RefreshMaterialLists();
    void OnPerformCopy();

    // IDOK (Enter) does nothing, IDCANCEL (Esc, the close box) ends the
    // dialog, IDC_PERFORM_COPY runs the copy.
    void OnCommand(int id);
    void OnOK();
    void OnCancel();

    const MaterialDatabase& database() const { return m_database; }
    // Whether the last copy command ended with the success box.
    bool LastCopySucceeded() const { return m_lastCopySucceeded; }

private:
    void ShowError(const std::string& text);
    bool ConfirmCreate(const std::string& destination);
    const char* FindFileChangedByOthers();

    DialogWindow* m_window = nullptr;
    MaterialDatabase m_database;
    // Each file as this dialog last read or wrote it.
    FileFingerprint m_defineFingerprint;
    FileFingerprint m_settingsFingerprint;
    bool m_lastCopySucceeded = false;
};

}  // namespace kestrin
