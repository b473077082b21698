#include "script/FileHandle.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrin {

#if defined(_WIN32)
FileHandle OpenRegularFile(const std::string& path)
{
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())))) != FILE_TYPE_DISK)
        file.reset();
    return file;
}
#else
FileHandle OpenRegularFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits until someone opens it for writing.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileHandle();
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FileHandle();
    }
    FileHandle file(fdopen(fd, "rb"));
    if (!file)
        close(fd);
    return file;
}
#endif

}  // namespace kestrin
