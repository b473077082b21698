/*
 * Sets a file's bytes aside under another name and creates small new files through POSIX calls.
 * KeepFileAs resolves the source to a real path, tries a hard link, and falls back to CopyBytes;
 * the copy and CreateFileWith both write through WriteAll. A failure returns false with a reason
 * and can leave a part-written target, which KeepHistoryEntry clears by removing the entry's whole
 * folder.
 */
#include "model/save/HistoryPlatform.h"

#include "model/disk/ScopedDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kestrin::platform {

namespace {

// write may take fewer bytes than it was given, so the view moves on by the count taken: if 40000
// of 65536 go out, the next round offers 25536. Empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, or the loop could repeat without progress.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string SystemReason(const std::filesystem::path& path)
{
    return path.string() + ": " + std::strerror(errno);
}

// Copies the bytes of `from` into the new file `to`, with the system's
// reason for a failure (a full disk says so).
bool CopyBytes(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. The type is then checked on
    // the open descriptor, so the check and the reads concern the same file.
    const ScopedDescriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (in.get() < 0 || ::fstat(in.get(), &status) != 0) {
        reason = "cannot read " + SystemReason(from);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "cannot read " + from.string() + ": not a regular file";
        return false;
    }
    ScopedDescriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        reason = "cannot create " + SystemReason(to);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            reason = "cannot read " + SystemReason(from);
            return false;
        }
        if (count == 0)
            break;
        if (!WriteAll(out.get(), std::string_view(buffer, static_cast<std::size_t>(count)))) {
            reason = "cannot write " + SystemReason(to);
            return false;
        }
    }
    // A late write error may surface only when the file is closed, so the copy counts as made only
    // after this succeeds.
    if (!out.Close()) {
        reason = "cannot write " + SystemReason(to);
        return false;
    }
    return true;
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
    // A file with another name could change under the history through it.
    struct stat status {};
    if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
        ::link(file.c_str(), to.c_str()) == 0)
        return true;
    // A failed link, for instance across file systems, ends here as well. If `to` already exists,
    // O_EXCL makes the copy fail instead of overwriting it.
    return CopyBytes(file, to, reason);
}

bool CreateFileWith(const std::filesystem::path& path, std::string_view bytes, std::string& reason)
{
    ScopedDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0 || !WriteAll(file.get(), bytes) || !file.Close()) {
        reason = "cannot write " + SystemReason(path);
        return false;
    }
    return true;
}

}  // namespace kestrin::platform
