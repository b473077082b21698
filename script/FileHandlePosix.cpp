/*
 * Opens regular files through a descriptor and measures open ones by seeking.
 */
#include "script/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

FileHandle OpenRegularFile(const std::filesystem::path& path)
{
    // Without O_NONBLOCK, opening a FIFO waits until someone opens it for writing.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileHandle();
    struct stat info {};
    // Looks at the open descriptor rather than the path, so that the file checked is the one read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return FileHandle();
    }
    FileHandle file(fdopen(fd, "rb"));
    // fdopen takes the descriptor over only on success.
    if (!file)
        close(fd);
    return file;
}

long long MeasureFile(std::FILE* file)
{
    if (fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const long long size = ftello(file);
    // Later reads start from the beginning again; a failed ftello passes its -1 on.
    if (fseeko(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

}  // namespace kestrin
