/*
 * Carries out the same replacement steps through Win32 calls, with the HANDLE carried as a
 * NativeHandle. CreateBeside opens the new file, WriteSome and Sync work on it, and Close must
 * come before Replace: the file is opened unshared, so it cannot be moved while the handle is
 * open.
 */
#include "model/SafeFileWriterPlatform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <utility>

namespace kestrin::platform {

namespace {

HANDLE AsHandle(NativeHandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

}  // namespace

std::string FileToReplace(const std::string& target)
{
    return target;
}

bool MayReplace(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Opening for writing shows what attributes cannot: missing rights, or a program that holds
    // the file. OPEN_EXISTING leaves the contents alone.
    const HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(probe);
    return true;
}

NewFile CreateBeside(const std::string& path)
{
    // CREATE_NEW refuses a name already in use, so in process 42 a leftover "a.kestrin-42-0.tmp"
    // leads on to "a.kestrin-42-1.tmp".
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            path + ".kestrin-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
        const HANDLE file =
            CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return {std::move(candidate), reinterpret_cast<NativeHandle>(file)};
        // Another error, such as a missing folder, would only come back for the next number.
        if (GetLastError() != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size)
{
    // A 3 GiB buffer thus takes at least three calls; uncapped, a size of 4 GiB would be cut to 0
    // by the cast.
    const DWORD chunk = static_cast<DWORD>(std::min(size, std::size_t{1} << 30));  // WriteFile counts in a DWORD
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), bytes, chunk, &written, nullptr))
        return 0;
    return written;
}

bool Sync(NativeHandle file)
{
    return FlushFileBuffers(AsHandle(file));
}

bool Close(NativeHandle file)
{
    return CloseHandle(AsHandle(file));
}

bool Replace(const std::string& newPath, const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The moved file brings its own attributes along, so the old file's are copied while it still
    // exists.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(newPath.c_str(), attributes);
    return MoveFileExA(newPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void Remove(const std::string& path)
{
    DeleteFileA(path.c_str());
}

}  // namespace kestrin::platform
