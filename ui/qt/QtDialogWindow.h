#pragma once

#include "ui/DialogWindow.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrin {

class CMaterialCopyDlg;

// The main dialog as a Qt Widgets window, laid out from the dialog template.
// It draws the controls and passes events on to the dialog's logic: the
// button is IDC_PERFORM_COPY, Enter is IDOK, Esc and the close box are
// IDCANCEL. Texts cross this edge as Latin-1, one character per byte.
class QtDialogWindow : public QDialog, public DialogWindow {
    Q_OBJECT

public:
    explicit QtDialogWindow(CMaterialCopyDlg& dialog);

    // True once EndDialog ran, also when that happened before the window
    // was ever shown.
    bool ended() const { return m_ended; }
    int endResult() const { return m_endResult; }

    std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) override;
    void ResetCombo(ComboBox combo) override;
    void AddComboString(ComboBox combo, const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) override;
    void EndDialog(int result) override;

    // Esc (through QDialog) and the close box end up here.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* Combo(ComboBox combo) const;
    std::vector<std::string>& Items(ComboBox combo);

    CMaterialCopyDlg& m_dialog;
    QComboBox* m_sourceCombo = nullptr;
    QComboBox* m_destCombo = nullptr;
    QPushButton* m_performCopy = nullptr;
    QLabel* m_statusText = nullptr;
    // The combo lists as bytes, in the order shown, for sorted insertion.
    std::vector<std::string> m_sourceItems;
    std::vector<std::string> m_destItems;
    bool m_ended = false;
    int m_endResult = 0;
};

}  // namespace kestrin
