// Resource ids of Kestrin.exe, shared by Kestrin.rc and the C++ sources.
#pragma once

#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_SOURCE_COMBO 1001
#define IDC_DEST_COMBO 1002
#define IDC_PERFORM_COPY 1003
#define IDC_STATUS 1004

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
