#pragma once

#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"

#include <windows.h>

namespace kestrin {

class CMaterialCopyDlg;

// The main dialog on plain Win32: the template IDD_MAIN_DIALOG from
// Kestrin.rc, run modally by the dialog manager. It translates the window
// layer's operations into ANSI control messages and passes WM_INITDIALOG and
// the three commands on to the dialog's logic; nothing else is decided here.
class CWin32Dialog : public DialogWindow, public DialogHost {
public:
    // `instance` holds the template and the icon IDR_MAINFRAME.
    explicit CWin32Dialog(HINSTANCE instance);

    int RunModal(CMaterialCopyDlg& dialog) override;

    std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) override;
    void ResetCombo(ComboBox combo) override;
    void AddComboString(ComboBox combo, const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) override;
    void EndDialog(int result) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    BOOL OnCommand(WPARAM wParam);
    BOOL OnPaint();
    HCURSOR OnQueryDragIcon() const;

    HWND Control(int id) const;

    HINSTANCE instance_;
    HICON hIcon_;
    HWND hWnd_ = nullptr;
    CMaterialCopyDlg* dialog_ = nullptr;
};

}  // namespace kestrin
