#include "model/FolderLock.h"

#include <windows.h>

namespace kestrin {

namespace {

constexpr wchar_t kLockFileName[] = L"MaterialManager.kestrin-lock";
// A lock file that is being deleted answers "access denied" for a moment;
// for longer than this, the folder refuses us.
constexpr int kDeniedRetries = 200;
constexpr DWORD kRetryMilliseconds = 10;

}  // namespace

// A folder cannot be locked on Windows, so the lock is a file of its own in
// it, opened with no sharing: while one Kestrin holds it open, another one's
// open fails with a sharing violation and is tried again. The file is
// deleted when its handle is closed, also by the system when the program
// ends in any way, so nothing is left behind.
FolderLock::FolderLock(const std::filesystem::path& folder)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))
{
    const std::filesystem::path path = folder / kLockFileName;
    int denied = 0;
    for (;;) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && (error != ERROR_ACCESS_DENIED || ++denied > kDeniedRetries))
            return;
        Sleep(kRetryMilliseconds);
    }
}

FolderLock::~FolderLock()
{
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(handle_));  // deletes the lock file
}

bool FolderLock::held() const
{
    return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE;
}

}  // namespace kestrin
