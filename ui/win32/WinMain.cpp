// Kestrin.exe: the material copy dialog on Windows.
#include "ui/MaterialCopyApp.h"
#include "ui/win32/Win32Dialog.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    InitCommonControls();
    kestrin::CWin32Dialog window(instance);
    kestrin::CMaterialCopyApp().InitInstance(window);
    return 0;
}
