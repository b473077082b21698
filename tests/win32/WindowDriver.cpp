/*
 * Starts the program under test as a child process and works its windows from outside, finding
 * them by process id and window class. A test constructs the process, waits for a dialog or
 * message box, reads or posts to the handle it gets, then waits for the exit code. The window
 * waits poll against a deadline and watch the process handle too, so an early exit ends them at
 * once. Failures are recorded with ADD_FAILURE and do not throw, so the caller has to check for a
 * null handle or ~0u.
 */
#include "tests/win32/WindowDriver.h"

#include "ui/DialogTemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kestrin::test {

namespace {

// Long enough for a loaded machine; a wait ends as soon as its state is reached.
constexpr DWORD kTimeoutMs = 60000;
// The pause between two looks is spent waiting on the process handle, so an exit cuts it short.
constexpr DWORD kPollMs = 10;

constexpr char kDialogClass[] = "#32770";
constexpr int kMessageBoxTextId = 0xFFFF;

std::wstring ToWide(const std::string& text)
{
    // MultiByteToWideChar treats a source length of zero as an error, so empty text is answered
    // first.
    if (text.empty())
        return std::wstring();
    // The call without a buffer only measures. As the length is given explicitly, the size counts
    // no terminator.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string ToAnsi(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

// A top-level window's caption, read without waiting for its thread.
std::string Caption(HWND window)
{
    // Room for 255 characters and the terminator; a longer caption is cut.
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    return ToAnsi(caption);
}

std::string ClassName(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, static_cast<int>(sizeof name));
    return name;
}

// Carries the wanted process id in and the matches out through the single LPARAM of EnumWindows,
// which returns only after its last callback, so a local variable will do.
struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

// Kestrin's visible dialog windows (its main dialog and message boxes).
std::vector<HWND> VisibleDialogsOf(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& search = *reinterpret_cast<WindowSearch*>(context);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Dialogs and message boxes share this class, so the callers tell them apart by owner
            // and caption.
            if (owner == search.processId && IsWindowVisible(window) && ClassName(window) == kDialogClass)
                search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring Quoted(const std::wstring& argument)
{
    return L"\"" + argument + L"\"";
}

// Said on standard output when it is a packaged copy, so that a run can
// show which program it tested.
std::filesystem::path ProgramUnderTest()
{
    const wchar_t* packaged = _wgetenv(L"KESTRIN_EXE_UNDER_TEST");
    // An empty variable counts as unset. Both paths are made absolute here because the child gets
    // a working directory of its own.
    if (!packaged || !*packaged)
        return std::filesystem::absolute(KESTRIN_EXE);
    std::printf("Kestrin.exe under test: %ls\n", packaged);
    return std::filesystem::absolute(packaged);
}

}  // namespace

KestrinProcess::KestrinProcess(const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                               const std::vector<std::wstring>& arguments)
{
    // The child can write to this handle only if it is inheritable and CreateProcessW is told to
    // inherit handles.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    output_ = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output_;
    startup.hStdError = output_;
    const std::filesystem::path program = ProgramUnderTest();
    // The program's own path comes first, where the child expects argument zero. CreateProcessW
    // may write into this buffer, so it is a mutable string.
    std::wstring commandLine = Quoted(program.wstring());
    for (const std::wstring& argument : arguments)
        commandLine += L" " + Quoted(argument);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process_)) {
        ADD_FAILURE() << "cannot start " << program.string() << ": error " << GetLastError();
        // A null hProcess marks a process that never started; the waits and the destructor test
        // for it.
        process_ = PROCESS_INFORMATION{};
    }
}

KestrinProcess::~KestrinProcess()
{
    if (process_.hProcess) {
        // A zero time-out only asks whether the process still runs. TerminateProcess returns
        // before the process is gone, hence the second wait.
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, kTimeoutMs);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    if (output_ != INVALID_HANDLE_VALUE)
        CloseHandle(output_);
}

template <typename Found>
HWND KestrinProcess::WaitForWindow(const char* what, Found found)
{
    // The constructor has already reported the failed start.
    if (!process_.hProcess)
        return nullptr;
    const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    for (;;) {
        for (HWND window : VisibleDialogsOf(process_.dwProcessId)) {
            if (found(window))
                return window;
        }
        // Checked after the search, so the windows are looked at once more before the wait gives
        // up.
        if (GetTickCount64() > deadline) {
            ADD_FAILURE() << "Kestrin.exe showed no " << what << " within " << kTimeoutMs << " ms";
            return nullptr;
        }
        if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0) {
            ADD_FAILURE() << "Kestrin.exe ended without showing " << what;
            return nullptr;
        }
    }
}

HWND KestrinProcess::WaitForDialog()
{
    return WaitForWindow("main dialog", [](HWND window) {
        return GetWindow(window, GW_OWNER) == nullptr && Caption(window) == dialog_template::kCaption;
    });
}

MessageBoxView KestrinProcess::WaitForMessageBox()
{
    MessageBoxView box;
    // A box about the start-up arguments comes before the dialog and has no owner.
    box.window = WaitForWindow("message box", [](HWND window) {
        // The exact opposite of the test in WaitForDialog: a visible dialog passes one of the two,
        // never both.
        return GetWindow(window, GW_OWNER) != nullptr || Caption(window) != dialog_template::kCaption;
    });
    if (!box.window)
        return box;
    box.caption = Caption(box.window);
    // GetWindowTextW cannot read a control in another process, so the text is fetched by message.
    box.text = WindowText(GetDlgItem(box.window, kMessageBoxTextId));
    for (HWND child = GetWindow(box.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || ClassName(child) != "Button")
            continue;
        box.buttons.push_back(GetDlgCtrlID(child));
        // The button's type is a number in the low style bits, not a flag, so it is masked out and
        // compared whole.
        if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            box.defaultButton = GetDlgCtrlID(child);
    }
    return box;
}

void KestrinProcess::Answer(const MessageBoxView& box, int button)
{
    ClickButton(box.window, button);
    const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    while (IsWindow(box.window)) {
        if (GetTickCount64() > deadline) {
            ADD_FAILURE() << "the message box \"" << box.caption << "\" stayed open after button " << button;
            return;
        }
        // Windows die with their process, so an exit counts as the box being gone.
        if (WaitForSingleObject(process_.hProcess, kPollMs) == WAIT_OBJECT_0)
            return;
    }
}

DWORD KestrinProcess::WaitForExit()
{
    if (!process_.hProcess)
        return ~0u;
    if (WaitForSingleObject(process_.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "Kestrin.exe did not end within " << kTimeoutMs << " ms";
        return ~0u;
    }
    DWORD code = ~0u;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

std::string WindowText(HWND window)
{
    // The length leaves out the terminator but WM_GETTEXT's buffer size includes it: for "abc" the
    // buffer is 4, the answer 3, and resize drops the spare character.
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring wide(length + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(wide.size()), reinterpret_cast<LPARAM>(wide.data()))));
    return ToAnsi(wide);
}

void SetWindowTextTo(HWND window, const std::string& text)
{
    const std::wstring wide = ToWide(text);
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the buffer must be sized from the item's length
        // beforehand.
        const auto length = static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0));
        std::wstring wide(length + 1, L'\0');
        wide.resize(static_cast<std::size_t>(
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()))));
        items.push_back(ToAnsi(wide));
    }
    return items;
}

void ClickButton(HWND dialog, int id)
{
    // Posted, not sent: a command that opens a modal box does not return until the box closes, and
    // SendMessageW would block the test that has to answer it.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PressKeyInCombo(HWND combo, WORD virtualKey)
{
    const HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    // The low 16 bits are the repeat count and bits 16 to 23 the scan code; Enter, scan code 0x1C,
    // gives 0x1C0001.
    const LPARAM repeatAndScanCode = 1 | (static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16);
    // A posted key passes through the dialog's message loop, where Enter and Esc become commands;
    // a sent one would bypass it.
    PostMessageW(edit, WM_KEYDOWN, virtualKey, repeatAndScanCode);
}

void CloseWindowFromSystemMenu(HWND dialog)
{
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace kestrin::test
