#include "model/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kestrin {

// flock on the folder itself: the folder is the one thing both saves share
// that no save replaces (a lock on the define file would stay with the old
// file once a save renamed a new one over it) and that needs no file of its
// own, so nothing is left behind. flock, not fcntl: fcntl locks belong to the
// process and vanish when any descriptor of the file is closed, and an
// exclusive fcntl lock needs a descriptor open for writing, which a folder
// cannot have.
FolderLock::FolderLock(const std::filesystem::path& folder)
    : handle_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (handle_ < 0)
        return;
    int locked = 0;
    do
        locked = flock(static_cast<int>(handle_), LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

FolderLock::~FolderLock()
{
    if (handle_ >= 0)
        close(static_cast<int>(handle_));  // drops the lock
}

bool FolderLock::held() const
{
    return handle_ >= 0;
}

}  // namespace kestrin
