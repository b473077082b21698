#include "model/FolderLockPlatform.h"

#include "model/SafeFileWriterPlatform.h"

#include <windows.h>

namespace kestrin::platform {

namespace {

constexpr wchar_t kLockFileName[] = L"MaterialManager.kestrin-lock";

}  // namespace

// A folder cannot be locked on Windows, so the lock is a file of its own in
// it, opened with no sharing: while one Kestrin holds it open, another one's
// open fails with a sharing violation and is tried again. The file is
// deleted when its handle is closed, also by the system when the program
// ends in any way, so nothing is left behind.
LockAttempt TryLockFolder(const std::filesystem::path& folder, std::intptr_t& handle, std::string& reason)
{
    const std::filesystem::path path = folder / kLockFileName;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        handle = reinterpret_cast<std::intptr_t>(file);
        return LockAttempt::Taken;
    }
    const DWORD error = GetLastError();
    // A lock file that is being deleted answers "access denied" for a
    // moment; a folder that refuses us has no lock file.
    const bool lockFileThere = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && lockFileThere))
        return LockAttempt::Busy;
    SetLastError(error);
    reason = LastErrorText();
    return LockAttempt::Failed;
}

void UnlockFolder(std::intptr_t handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));  // deletes the lock file
}

}  // namespace kestrin::platform
