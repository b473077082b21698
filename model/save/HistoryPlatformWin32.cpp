/*
 * Does through Win32 calls what the history store needs from the system: keeping a file's bytes
 * under a second name and creating a new file. KeepFileAs resolves links first, makes a hard link
 * when HasOneName finds a single name, and otherwise copies. Both functions refuse a target that
 * already exists, and both word their failures from the system's last error.
 */
#include "model/save/HistoryPlatform.h"

#include "model/disk/SafeFileWriterPlatform.h"
#include "model/disk/ScopedHandleWin32.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace kestrin::platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The file itself, not what a reparse point (a link) leads to.
HANDLE OpenItself(const std::filesystem::path& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// A plain file with one name: nothing else can change it under the history.
bool HasOneName(const std::filesystem::path& path)
{
    // Access 0 suffices to query attributes and the link count, so no right to read the contents
    // is needed.
    const ScopedHandle file(OpenItself(path, 0));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.open() && GetFileInformationByHandle(file.get(), &information) &&
           !(information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           information.nNumberOfLinks == 1;
}

std::string Failure(const char* what, const std::filesystem::path& path)
{
    return std::string(what) + " " + path.string() + ": " + LastErrorText();
}

}  // namespace

bool KeepFileAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(from, error);
    if (error) {
        reason = "cannot read " + from.string() + ": " + error.message();
        return false;
    }
    if (HasOneName(file) && CreateHardLinkW(to.c_str(), file.c_str(), nullptr))
        return true;
    // TRUE makes the copy fail when `to` exists. This is reached after a refused link too, such as
    // one across volumes.
    if (CopyFileW(file.c_str(), to.c_str(), TRUE))
        return true;
    reason = Failure("cannot copy", file);
    return false;
}

bool CreateFileWith(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    // CREATE_NEW refuses an existing name, and share mode 0 keeps other programs from opening the
    // file until it is closed.
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // The count written is compared with the full size, so a size that the cast to DWORD would cut
    // short also ends as a failure.
    if (!file.open() || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !file.Close()) {
        reason = Failure("cannot write", path);
        return false;
    }
    return true;
}

}  // namespace kestrin::platform
