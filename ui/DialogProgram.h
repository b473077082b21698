#pragma once

namespace kestrin {

// The dialog program's name as the folder's history records it:
// "kestrin" (Qt) on POSIX systems, "Kestrin.exe" on Windows.
const char* DialogProgramName();

}  // namespace kestrin
