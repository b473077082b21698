// Kestrin.exe: the material copy dialog on Windows. Started on a folder or
// one of its material files (dropped onto the program, "Open with"), it works
// in that folder; without one, in its working directory.
#include "faces/ExitStatus.h"
#include "script/WideText.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyApp.h"
#include "ui/SystemFolders.h"
#include "ui/win32/CommandLineArguments.h"
#include "ui/win32/Win32Dialog.h"

#include <commctrl.h>

namespace {

// Wide, so that a path outside the ANSI code page shows as it is.
void ShowStartError(const std::string& text)
{
    MessageBoxW(nullptr, kestrin::WidenText(text, CP_UTF8).c_str(),
                kestrin::WidenText(kestrin::texts::kErrorCaption, CP_UTF8).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    InitCommonControls();
    kestrin::SystemFolders folders;
    const kestrin::StartFolder start = kestrin::FindStartFolder(kestrin::CommandLineArguments(), folders);
    if (!start.error.empty()) {
        ShowStartError(start.error);
        return kestrin::kExitFailure;
    }
    kestrin::CWin32Dialog window(instance);
    kestrin::CMaterialCopyApp().InitInstance(window, start.folder);
    return kestrin::kExitSuccess;
}
