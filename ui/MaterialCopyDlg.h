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

    // Removes what killed saves left behind, then loads both files; on a
    // failure shows its box and ends with IDOK.
    bool OnInitDialog();
    void RefreshMaterialLists();
    // The copy command: CopyInMemory, then SaveCopy.
    void OnPerformCopy();
    // Its steps, for a caller that runs several copies on one loaded table
    // or stops before the save. CopyInMemory reads and checks the two names,
    // asks about creating the destination and copies in memory; false when
    // the command ended there (with its box, if it has one).
    bool CopyInMemory();
    // Saves both files, then shows the outcome's box and, after a success,
    // refills the lists.
    void SaveCopy();
    // The same for a caller that changed the table in its own way
    // (kestrin-cli's rename, delete and set): `successText` is the text of
    // the success box.
    void SaveTable(const std::string& successText);

    // IDOK (Enter) does nothing, IDCANCEL (Esc, the close box) ends the
    // dialog, IDC_PERFORM_COPY runs the copy.
    void OnCommand(int id);
    void OnOK();
    void OnCancel();

    const MaterialDatabase& database() const { return m_database; }
    MaterialDatabase& database() { return m_database; }
    // Whether the last copy command (or SaveTable) ended with the success box.
    bool LastCopySucceeded() const { return m_lastCopySucceeded; }

private:
    // Always false, the result of the step that the error ends.
    bool ShowError(const std::string& text);
    bool ConfirmCreate(const std::string& destination);

    DialogWindow* m_window = nullptr;
    MaterialDatabase m_database;
    // Each file as this dialog last read or wrote it.
    FileFingerprint m_defineFingerprint;
    FileFingerprint m_settingsFingerprint;
    bool m_lastCopySucceeded = false;
};

}  // namespace kestrin
