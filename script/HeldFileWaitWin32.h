#pragma once

// Windows only: the one wait for a file that another program holds open.

#include <windows.h>

namespace kestrin {

// Another program that holds a file open without sharing what we ask for
// (the C library opens files to read them without letting others delete
// them) makes our open or replace fail until it lets go. Most let go soon:
// another Kestrin loading or saving the file, a virus scanner, a search
// indexer. `attempt` is tried again for this long while it fails with the
// error such a holder gives (a sharing violation, or "access denied" for a
// file that is being deleted).
constexpr int kHeldRetries = 100;
constexpr DWORD kHeldRetryMilliseconds = 20;

// True once `attempt()` returns true; false when it fails for another
// reason or the holder keeps the file about two seconds. GetLastError()
// then tells the last failure's reason.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt)
{
    for (int retry = 0;; ++retry) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || retry == kHeldRetries)
            return false;
        Sleep(kHeldRetryMilliseconds);
    }
}

}  // namespace kestrin
