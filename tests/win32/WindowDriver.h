#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// A message box as the user sees it.
struct MessageBoxView {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    std::vector<int> buttons;  // the ids of its buttons, in window order
    int defaultButton = 0;  // the button that Enter presses
};

// Runs the real Kestrin.exe in a folder and works its windows from another
// process, with the same messages a user's keys and clicks produce.
//
// Waiting is always for a state: a window that has become visible (a dialog
// is shown only after its WM_INITDIALOG has run), a window that is gone, the
// process that has ended; each wait gives up after a generous time-out. A
// message sent to a window is answered only from the window's own message
// loop, so what it reads is never half made.
class KestrinProcess {
public:
    // Starts Kestrin.exe with `folder` as its working directory and the given
    // arguments; its standard output goes to `outputFile`. The program is the
    // one this build made, or the one $KESTRIN_EXE_UNDER_TEST names (a
    // packaged copy).
    KestrinProcess(const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                   const std::vector<std::wstring>& arguments = {});
    ~KestrinProcess();  // ends the process if it still runs
    KestrinProcess(const KestrinProcess&) = delete;
    KestrinProcess& operator=(const KestrinProcess&) = delete;

    // The main dialog, once it is shown. Null (and a test failure) on time-out.
    HWND WaitForDialog();
    // The next message box Kestrin shows (owned by one of its windows, or
    // on its own before the dialog starts), once it is shown.
    MessageBoxView WaitForMessageBox();
    // Presses `button` and waits until the box is gone.
    void Answer(const MessageBoxView& box, int button);
    // The exit code; a test failure and ~0u on time-out.
    DWORD WaitForExit();

private:
    template <typename Found>
    HWND WaitForWindow(const char* what, Found found);

    PROCESS_INFORMATION process_{};
    HANDLE output_ = INVALID_HANDLE_VALUE;
};

// Texts cross to Kestrin's process as UTF-16 (the ANSI forms of some control
// messages lose characters between processes under Wine) and are compared in
// the ANSI code page, the program's own.
std::string WindowText(HWND window);
void SetWindowTextTo(HWND window, const std::string& text);

// A combo box's list, in its order, and its edit field's text.
std::vector<std::string> ComboItems(HWND combo);

// What the dialog manager gets when the button is clicked, Enter or Esc is
// pressed in a combo box's edit field, or Close is chosen on the window.
void ClickButton(HWND dialog, int id);
void PressKeyInCombo(HWND combo, WORD virtualKey);
void CloseWindowFromSystemMenu(HWND dialog);

}  // namespace kestrin::test
