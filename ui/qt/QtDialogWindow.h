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
    bool ended() const { return ended_; }
    int endResult() const { return endResult_; }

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

    CMaterialCopyDlg& dialog_;
    QComboBox* sourceCombo_ = nullptr;
    QComboBox* destCombo_ = nullptr;
    QPushButton* performCopy_ = nullptr;
    QLabel* statusText_ = nullptr;
    // The combo lists as bytes, in the order shown, for sorted insertion.
    std::vector<std::string> sourceItems_;
    std::vector<std::string> destItems_;
    bool ended_ = false;
    int endResult_ = 0;
};

}  // namespace kestrin
