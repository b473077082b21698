#include "model/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrin {

namespace {

constexpr std::size_t kFlushThreshold = std::size_t{1} << 20;

// A symbolic link is replaced where it points, so the link itself stays.
std::string ResolveLinks(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string targetPath) : targetPath_(std::move(targetPath)) {}

SafeFileWriter::~SafeFileWriter()
{
    Discard();
}

bool SafeFileWriter::Open()
{
    replacePath_ = ResolveLinks(targetPath_);

    struct stat info {};
    const bool exists = stat(replacePath_.c_str(), &info) == 0;
    if (exists && (!S_ISREG(info.st_mode) || access(replacePath_.c_str(), W_OK) != 0))
        return false;

    const std::string folder = FolderOf(replacePath_);
    const std::size_t slash = replacePath_.find_last_of('/');
    const std::string base = slash == std::string::npos ? replacePath_ : replacePath_.substr(slash + 1);
    std::string pattern = (folder == "." && slash == std::string::npos ? std::string() : folder + "/") +
                          "." + base + ".kestrin-XXXXXX";
    const int fd = StepFails(SaveStep::Create) ? -1 : mkstemp(pattern.data());
    if (fd < 0)
        return false;
    newPath_ = std::move(pattern);
    handle_ = fd;
    buffer_.reserve(2 * kFlushThreshold);  // grown step by step, it would be copied and faulted in again and again

    const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(fd, mode) != 0) {
        Discard();
        return false;
    }
    if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
        // Only root may give the new file the old owner; others keep their own.
        [[maybe_unused]] const int ignored = fchown(fd, info.st_uid, info.st_gid);
    }
    return true;
}

void SafeFileWriter::Write(std::string_view bytes)
{
    if (failed_ || handle_ < 0)
        return;
    buffer_.append(bytes);
    written_.Update(bytes.data(), bytes.size());
    if (buffer_.size() >= kFlushThreshold)
        FlushBuffer();
}

bool SafeFileWriter::FlushBuffer()
{
    const int fd = static_cast<int>(handle_);
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        if (StepFails(SaveStep::Write)) {
            failed_ = true;
            break;
        }
        const ssize_t written = write(fd, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
    return !failed_;
}

bool SafeFileWriter::Commit()
{
    if (handle_ < 0)
        return false;
    const int fd = static_cast<int>(handle_);
    if (!FlushBuffer() || StepFails(SaveStep::Sync) || fsync(fd) != 0) {
        Discard();
        return false;
    }
    handle_ = -1;
    const bool closed = close(fd) == 0 && !StepFails(SaveStep::Close);
    if (!closed || StepFails(SaveStep::Replace) || rename(newPath_.c_str(), replacePath_.c_str()) != 0) {
        unlink(newPath_.c_str());
        newPath_.clear();
        return false;
    }
    newPath_.clear();
    SyncFolder(FolderOf(replacePath_));
    fingerprint_ = TakeFingerprint(targetPath_, written_.count(), written_.Digest());
    return true;
}

void SafeFileWriter::Discard()
{
    if (handle_ >= 0)
        close(static_cast<int>(handle_));
    handle_ = -1;
    if (!newPath_.empty())
        unlink(newPath_.c_str());
    newPath_.clear();
    buffer_.clear();
    failed_ = true;
}

}  // namespace kestrin
