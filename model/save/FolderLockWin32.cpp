#include "model/save/FolderLockPlatform.h"

#include "model/disk/SafeFileWriterPlatform.h"

#include <windows.h>

#include <optional>

namespace kestrin::platform {

namespace {

constexpr wchar_t kLockFileName[] = L"MaterialManager.kestrin-lock";
constexpr char kLockFileNameText[] = "MaterialManager.kestrin-lock";

// A lock file of our own, new: CREATE_NEW fails on anything that already
// has the name, a link included, and follows no link. No sharing, so that
// another Kestrin's open fails while we hold it; deleted when its handle is
// closed, also by the system when the program ends in any way.
HANDLE CreateLockFile(const std::filesystem::path& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// The attributes of what has `path`'s name, as its folder lists it: without
// opening it or following a link. Nothing when nothing has the name.
std::optional<DWORD> ListedAttributes(const std::filesystem::path& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FindClose(search);
    return found.dwFileAttributes;
}

// What stands in the lock file's place, as the user reads it, when no lock
// file could be: nullptr for a plain file of one name.
const char* Intruder(DWORD attributes, DWORD names = 1)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "a link";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "a folder";
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return "a read-only file";
    if (names > 1)
        return "a file with another name elsewhere (a hard link)";
    return nullptr;
}

LockAttempt Refuse(const char* intruder, std::string& file, std::string& reason)
{
    file = kLockFileNameText;
    reason = std::string(intruder) + " is in the place of Kestrin's lock file";
    return LockAttempt::Failed;
}

LockAttempt FailWith(DWORD error, std::string& reason)
{
    SetLastError(error);
    reason = LastErrorText();
    return LockAttempt::Failed;
}

// A plain file in the lock file's place that nobody holds open is a lock
// file whose Kestrin lost its power, or one that came with the folder: it
// is removed, so that a lock file of our own can be made. Opened without
// sharing (while another Kestrin holds its lock file, that fails, and it is
// Busy) and without following a link; what the open handle shows is checked
// again, for what was put there since the folder was listed. Nothing once
// it is removed; otherwise what the try to lock comes to.
std::optional<LockAttempt> RemoveLeftLockFile(const std::filesystem::path& path, std::string& file, std::string& reason)
{
    const HANDLE left = CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (left == INVALID_HANDLE_VALUE) {
        // Held, being deleted ("access denied" for a moment), or gone since.
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND)
            return LockAttempt::Busy;
        return FailWith(error, reason);
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(left, &information)) {
        const DWORD error = GetLastError();
        CloseHandle(left);
        return FailWith(error, reason);
    }
    if (const char* intruder = Intruder(information.dwFileAttributes, information.nNumberOfLinks)) {
        CloseHandle(left);
        return Refuse(intruder, file, reason);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    const bool removed = SetFileInformationByHandle(left, FileDispositionInfo, &disposition, sizeof disposition);
    const DWORD error = GetLastError();
    CloseHandle(left);
    if (!removed)
        return FailWith(error, reason);
    return std::nullopt;
}

}  // namespace

// A folder cannot be locked on Windows, so the lock is a file of its own in
// it: while one Kestrin holds it open, another one's open fails and is
// tried again. Anything else in its place (a folder, a link) refuses the
// save at once; Kestrin neither waits for it nor touches it.
LockAttempt TryLockFolder(const std::filesystem::path& folder, std::intptr_t& handle, std::string& file,
                          std::string& reason)
{
    const std::filesystem::path path = folder / kLockFileName;
    HANDLE lock = CreateLockFile(path);
    if (lock == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return LockAttempt::Busy;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
            return FailWith(error, reason);
        const std::optional<DWORD> attributes = ListedAttributes(path);
        // "Access denied" and nothing there: the folder refuses new files.
        if (!attributes)
            return error == ERROR_ACCESS_DENIED ? FailWith(error, reason) : LockAttempt::Busy;
        if (const char* intruder = Intruder(*attributes))
            return Refuse(intruder, file, reason);
        if (const std::optional<LockAttempt> notRemoved = RemoveLeftLockFile(path, file, reason))
            return *notRemoved;
        lock = CreateLockFile(path);
        if (lock == INVALID_HANDLE_VALUE)
            return LockAttempt::Busy;  // another Kestrin made its own first
    }
    handle = reinterpret_cast<std::intptr_t>(lock);
    return LockAttempt::Taken;
}

void UnlockFolder(std::intptr_t handle)
{
    CloseHandle(reinterpret_cast<HANDLE>(handle));  // deletes the lock file
}

}  // namespace kestrin::platform
