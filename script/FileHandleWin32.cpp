#include "script/FileHandle.h"

#include "script/HeldFileWaitWin32.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace kestrin {

namespace {

// Read, write and delete: another program, another Kestrin above all, that
// opens the file to replace it (for deleting) is not refused while we read.
constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsRegularFile(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The open file as a C file in byte mode, which then owns it; nullptr
// (and the file closed) when the C library cannot take it.
FileHandle AsCFile(HANDLE file)
{
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        return FileHandle();
    }
    FileHandle handle(_fdopen(descriptor, "rb"));
    if (!handle)
        _close(descriptor);
    return handle;
}

}  // namespace

// A writer that holds the file without sharing it for a moment (another
// program, or a Kestrin of an older version) is waited for, as a writer
// waits for readers. A folder opens too (backup semantics), so that it is
// told from a held file and refused at once.
FileHandle OpenRegularFile(const std::filesystem::path& path)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    RetryWhileHeld([&] {
        file = CreateFileW(path.c_str(), GENERIC_READ, kShareEverything, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (file == INVALID_HANDLE_VALUE)
        return FileHandle();
    if (!IsRegularFile(file)) {
        CloseHandle(file);
        return FileHandle();
    }
    return AsCFile(file);
}

long long MeasureFile(std::FILE* file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

}  // namespace kestrin
