#include "model/save/FolderLockPlatform.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kestrin::platform {

// flock on the folder itself: the folder is the one thing both saves share
// that no save replaces (a lock on the define file would stay with the old
// file once a save renamed a new one over it) and that needs no file of its
// own, so nothing is left behind. flock, not fcntl: fcntl locks belong to the
// process and vanish when any descriptor of the file is closed, and an
// exclusive fcntl lock needs a descriptor open for writing, which a folder
// cannot have.
LockAttempt TryLockFolder(const std::filesystem::path& folder, std::intptr_t& handle, std::string&,
                          std::string& reason)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return LockAttempt::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        handle = fd;
        return LockAttempt::Taken;
    }
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK || error == EINTR)
        return LockAttempt::Busy;
    reason = std::strerror(error);
    return LockAttempt::Failed;
}

void UnlockFolder(std::intptr_t handle)
{
    close(static_cast<int>(handle));  // drops the lock
}

}  // namespace kestrin::platform
