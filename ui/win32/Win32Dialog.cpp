/*
 * Runs the main dialog under the Windows dialog manager and connects it to the dialog's logic in
 * both directions. RunModal hands this object to DialogProc, which stores the pointer with the
 * window at WM_INITDIALOG and finds it again for later messages. Commands go to the logic, which
 * reads and changes the controls through the methods further down. Those methods need hWnd_, which
 * is set only while RunModal is running.
 */
#include "ui/win32/Win32Dialog.h"

#include "script/WideText.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/win32/resource.h"

#include <string>

namespace kestrin {

static_assert(IDOK == kIdOk && IDCANCEL == kIdCancel && IDC_PERFORM_COPY == kIdPerformCopy,
              "resource.h and DialogWindow.h must agree on the command ids");
// The combo methods cast the enum value straight to a control id, so the two must stay equal.
static_assert(IDC_SOURCE_COMBO == static_cast<int>(ComboBox::Source) &&
                  IDC_DEST_COMBO == static_cast<int>(ComboBox::Destination),
              "resource.h and DialogWindow.h must agree on the combo box ids");

namespace {

// Cuts `text` to at most `maxBytes` bytes without splitting a character of
// a double-byte or UTF-8 ANSI code page.
void CutToBytes(std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    const bool utf8 = GetACP() == CP_UTF8;
    std::size_t end = 0;
    // Walks from the start because a double-byte trail byte can look like a lead byte. `end` moves
    // on only when the next character fits whole: with maxBytes 4 and the UTF-8 bytes 61 C3 A9 E2
    // 82 AC it goes 0, 1, 3, and as the next stop would be 6, 3 bytes stay.
    while (end < text.size()) {
        std::size_t next = end + 1;
        if (utf8) {
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
                ++next;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(text[end])) && next < text.size()) {
            ++next;
        }
        if (next > maxBytes)
            break;
        end = next;
    }
    text.resize(end);
}

UINT MessageBoxStyle(MessageIcon icon, MessageButtons buttons)
{
    UINT style = buttons == MessageButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    switch (icon) {
    case MessageIcon::Error:
        return style | MB_ICONERROR;
    case MessageIcon::Question:
        return style | MB_ICONQUESTION;
    case MessageIcon::Information:
        return style | MB_ICONINFORMATION;
    }
    return style;
}

}  // namespace

CWin32Dialog::CWin32Dialog(HINSTANCE instance)
    : instance_(instance), hIcon_(LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

int CWin32Dialog::RunModal(CMaterialCopyDlg& dialog)
{
    dialog_ = &dialog;
    // Blocks until the dialog has ended and returns the value given to EndDialog, or -1 when the
    // dialog could not be created.
    const INT_PTR result = DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, &DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
    hWnd_ = nullptr;
    return static_cast<int>(result);
}

INT_PTR CALLBACK CWin32Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<CWin32Dialog*>(lParam);
        // Set before OnInitDialog, whose work already reaches the controls through this handle.
        self->hWnd_ = window;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CWin32Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
    // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG has stored the pointer.
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        return self->OnCommand(wParam);
    case WM_PAINT:
        return self->OnPaint();
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(self->OnQueryDragIcon());
    default:
        return FALSE;
    }
}

BOOL CWin32Dialog::OnInitDialog()
{
    // Comes first so that the logic has its window when its own OnInitDialog runs.
    dialog_->Attach(*this);
    SendMessageA(hWnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon_));
    SendMessageA(hWnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon_));
    return dialog_->OnInitDialog() ? TRUE : FALSE;
}

BOOL CWin32Dialog::OnCommand(WPARAM wParam)
{
    // BN_CLICKED is 0, the same high word the dialog manager sends with IDOK for Enter and
    // IDCANCEL for Esc, so keys pass here as clicks do.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id != IDOK && id != IDCANCEL && id != IDC_PERFORM_COPY)
        return FALSE;
    dialog_->OnCommand(id);
    return TRUE;
}

BOOL CWin32Dialog::OnPaint()
{
    if (!IsIconic(hWnd_))
        return FALSE;  // the dialog manager paints the controls
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hWnd_, &paint);
    SendMessageA(hWnd_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(hWnd_, &client);
    // Centres the icon, rounding an odd gap up: a client width of 37 and an icon of 32 give (37 -
    // 32 + 1) / 2 = 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, hIcon_);
    EndPaint(hWnd_, &paint);
    return TRUE;
}

HCURSOR CWin32Dialog::OnQueryDragIcon() const
{
    return static_cast<HCURSOR>(hIcon_);
}

HWND CWin32Dialog::Control(int id) const
{
    return GetDlgItem(hWnd_, id);
}

std::optional<std::string> CWin32Dialog::GetComboText(ComboBox combo, std::size_t limit)
{
    // Read as UTF-16 and converted here, rather than with GetWindowTextA,
    // so that a character outside the ANSI code page is noticed instead of
    // silently turned into '?'.
    const HWND control = Control(static_cast<int>(combo));
    // One unit more than the text, for the terminator that GetWindowTextW writes; the resize to
    // the count it returns drops that unit again.
    std::wstring wide(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(GetWindowTextW(control, wide.data(), static_cast<int>(wide.size()))));
    std::optional<std::string> text = ToAnsiCodePage(wide);
    // The limit counts a terminating null, so 64 leaves room for 63 bytes. The cut follows the
    // conversion because it counts ANSI bytes, not UTF-16 units.
    if (text)
        CutToBytes(*text, limit > 0 ? limit - 1 : 0);
    return text;
}

void CWin32Dialog::ResetCombo(ComboBox combo)
{
    SendMessageA(Control(static_cast<int>(combo)), CB_RESETCONTENT, 0, 0);
}

void CWin32Dialog::AddComboString(ComboBox combo, const std::string& text)
{
    SendMessageA(Control(static_cast<int>(combo)), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CWin32Dialog::SetStatusText(const std::string& text)
{
    SetWindowTextA(Control(IDC_STATUS), text.c_str());
}

MessageResult CWin32Dialog::ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                           MessageButtons buttons)
{
    // Having the dialog as owner keeps it disabled while the box is open.
    switch (MessageBoxA(hWnd_, text.c_str(), caption.c_str(), MessageBoxStyle(icon, buttons))) {
    case IDYES:
        return MessageResult::Yes;
    case IDNO:
        return MessageResult::No;
    default:
        return MessageResult::Ok;
    }
}

// Windows only marks the dialog as ended here and destroys it after DialogProc returns, so the
// caller still runs to its end. Called during WM_INITDIALOG, it ends the dialog before it is
// shown.
void CWin32Dialog::EndDialog(int result)
{
    ::EndDialog(hWnd_, result);
}

}  // namespace kestrin
