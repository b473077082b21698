/*
 * Carries out the steps of replacing a file through POSIX calls: a new file is made beside the
 * target, filled, and renamed over it, so a reader finds either the old bytes or the new.
 * FileToReplace first follows a link to its real file, since rename would replace the link itself.
 * CreateBeside gives the open descriptor that WriteSome, Sync and Close take, while Replace and
 * Remove work by path.
 */
#include "model/SafeFileWriterPlatform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrin::platform {

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0, and substr would give an empty path instead of the root.
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t CurrentUmask()
{
    // The mask can be read only by setting it, so the second call puts the old one back.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The new file takes the target's permission bits, and its owner where we
// may give it; for a new target, the bits that creating it would give.
bool TakeOverPermissions(int fd, const std::string& path)
{
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    // With a umask of 022 a new target gets 0644; mkstemp alone would leave it 0600.
    const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(fd, mode) != 0)
        return false;
    if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
        // Only root may give the new file the old owner; others keep their own.
        [[maybe_unused]] const int ignored = fchown(fd, info.st_uid, info.st_gid);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    // The rename is a change to the folder, so the folder needs its own flush to keep it through a
    // power cut.
    fsync(fd);
    close(fd);
}

}  // namespace

std::string FileToReplace(const std::string& target)
{
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    char resolved[PATH_MAX];
    // A link that leads nowhere cannot be resolved and is returned as it stands.
    return realpath(target.c_str(), resolved) ? std::string(resolved) : target;
}

bool MayReplace(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return true;
    // Rename asks for write permission on the folder, not on the file, so a read-only target has
    // to be refused here.
    return S_ISREG(info.st_mode) && access(path.c_str(), W_OK) == 0;
}

NewFile CreateBeside(const std::string& path)
{
    // Hidden beside the target: "folder/.name.kestrin-XXXXXX".
    const std::size_t nameStart = path.find_last_of('/') + 1;  // 0 without a folder
    std::string newPath = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".kestrin-XXXXXX";
    // mkstemp puts the chosen letters into newPath itself, which from here on names the real file.
    const int fd = mkstemp(newPath.data());
    if (fd < 0)
        return {};
    if (!TakeOverPermissions(fd, path)) {
        close(fd);
        unlink(newPath.c_str());
        return {};
    }
    return {std::move(newPath), fd};
}

std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size)
{
    ssize_t written = 0;
    do
        written = write(static_cast<int>(file), bytes, size);
    while (written < 0 && errno == EINTR);
    // A short count is passed on as it is; 0 stands for an error.
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

bool Sync(NativeHandle file)
{
    return fsync(static_cast<int>(file)) == 0;
}

bool Close(NativeHandle file)
{
    return close(static_cast<int>(file)) == 0;
}

bool Replace(const std::string& newPath, const std::string& path)
{
    if (rename(newPath.c_str(), path.c_str()) != 0)
        return false;
    SyncFolder(FolderOf(path));
    return true;
}

void Remove(const std::string& path)
{
    unlink(path.c_str());
}

}  // namespace kestrin::platform
