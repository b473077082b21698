/*
 * Carries out the steps of a save with POSIX calls: a hidden file with a unique name is made in
 * the target's folder, filled, synced, closed and renamed over the target. Sharing the folder lets
 * the rename happen in one step. Functions that can fail say so in their result and leave the
 * cause in errno, so LastErrorText has to be asked before another call changes it. The clean-up of
 * abandoned files knows them by the same name pattern that creation uses, so the two must change
 * together.
 */
#include "model/disk/SafeFileWriterPlatform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestrin::platform {

namespace {

// A bare name such as "mod.txt" has an empty parent path, which opendir and open would not accept.
std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// POSIX has no call that only reads the mask: setting one returns the old, which the second call
// puts back.
mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The new file takes the target's permission bits, and its owner where we
// may give it; for a new target, the bits that creating it would give.
bool TakeOverPermissions(int fd, const std::filesystem::path& path)
{
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    // mkstemp creates the file with mode 0600, so the bits have to be set here. A target with 0640
    // passes on 0640; a new one under a umask of 022 gets 0666 & ~022 = 0644.
    const mode_t mode = exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(fd, mode) != 0)
        return false;
    if (exists && (info.st_uid != geteuid() || info.st_gid != getegid())) {
        // Only root may give the new file the old owner; others keep their own.
        [[maybe_unused]] const int ignored = fchown(fd, info.st_uid, info.st_gid);
    }
    return true;
}

// A new file's name: "." + the target's name + ".kestrin-" + the six
// characters mkstemp puts in place of "XXXXXX".
constexpr std::string_view kNewFileMark = ".kestrin-";
constexpr std::size_t kUniqueLength = 6;

std::string NewFilePrefix(std::string_view name)
{
    std::string prefix = ".";
    prefix.append(name).append(kNewFileMark);
    return prefix;
}

// For "mod.txt" the prefix ".mod.txt.kestrin-" has 17 characters, so a match has exactly 23. A
// file called ".mod.txt.kestrin-notes" has 22 and is left alone.
bool IsNewFileName(std::string_view entry, std::string_view prefix)
{
    if (entry.size() != prefix.size() + kUniqueLength || entry.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view unique = entry.substr(prefix.size());
    return std::all_of(unique.begin(), unique.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A rename changes the folder, not the file, so the folder needs a sync of its own for the new
// name to outlast a power cut. The outcome is not reported, since the file already stands in its
// place by then.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

std::filesystem::path FileToReplace(const std::filesystem::path& target)
{
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    // Follows the whole chain of links, so that the new file is made beside the final file and the
    // rename leaves the links as they are.
    char resolved[PATH_MAX];
    return realpath(target.c_str(), resolved) ? std::filesystem::path(resolved) : target;
}

// A rename needs write permission on the folder, not on the file it replaces. Without these checks
// a save would go straight over a read-only target.
bool MayReplace(const std::filesystem::path& path, std::string& reason)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return true;
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    // No write bit for anyone means read-only also for root, whom access()
    // lets write anything.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        reason = "the file is read-only";
        return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
        reason = LastErrorText();
        return false;
    }
    return true;
}

std::string LastErrorText()
{
    return std::strerror(errno);
}

bool CanReplaceNow(const std::filesystem::path&)
{
    return true;  // a rename replaces a file whoever holds it open
}

NewFile CreateBeside(const std::filesystem::path& path)
{
    // Hidden beside the target: "folder/.name.kestrin-XXXXXX".
    std::string newPath = (path.parent_path() / (NewFilePrefix(path.filename().native()) + "XXXXXX")).native();
    // mkstemp writes the name it chose over the X's in `newPath`, and creates the file only if
    // that name is free.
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

// Only an interrupted call is repeated. A short count is returned as it is, and the caller goes on
// with the rest.
std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size)
{
    ssize_t written = 0;
    do
        written = write(static_cast<int>(file), bytes, size);
    while (written < 0 && errno == EINTR);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

std::size_t CopySome([[maybe_unused]] NativeHandle source, [[maybe_unused]] std::uint64_t offset,
                     [[maybe_unused]] NativeHandle file, [[maybe_unused]] std::size_t size)
{
#if defined(__linux__)
    // The source offset goes in by pointer, so the source's own file position does not move. The
    // null for the new file makes the copy use and advance that file's position, so a later
    // WriteSome continues where the copy ended.
    auto from = static_cast<off_t>(offset);
    ssize_t copied = 0;
    do
        copied = copy_file_range(static_cast<int>(source), &from, static_cast<int>(file), nullptr, size, 0);
    while (copied < 0 && errno == EINTR);
    return copied > 0 ? static_cast<std::size_t>(copied) : 0;
#else
    return 0;
#endif
}

void StartWriteBack([[maybe_unused]] NativeHandle file, [[maybe_unused]] std::uint64_t offset,
                    [[maybe_unused]] std::uint64_t size)
{
#if defined(__linux__)
    // This only starts the writing and promises nothing about what is on disk, so Sync is still
    // needed and a failure here can be ignored.
    sync_file_range(static_cast<int>(file), static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#endif
}

bool Sync(NativeHandle file)
{
    return fsync(static_cast<int>(file)) == 0;
}

bool Close(NativeHandle file)
{
    return close(static_cast<int>(file)) == 0;
}

bool Replace(const std::filesystem::path& newPath, const std::filesystem::path& path)
{
    // The new file must be synced before this: otherwise a crash could leave the target's name on
    // a file whose bytes never reached the disk. If the rename fails, the target is untouched.
    if (rename(newPath.c_str(), path.c_str()) != 0)
        return false;
    SyncFolder(FolderOf(path));
    return true;
}

void Remove(const std::filesystem::path& path)
{
    unlink(path.c_str());
}

bool PlaceNew(const std::filesystem::path& newPath, const std::filesystem::path& path)
{
#if defined(__linux__)
    if (renameat2(AT_FDCWD, newPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolder(FolderOf(path));
        return true;
    }
    // These two errors mean that the kernel or the file system does not know the flag, and lead on
    // to link(). Any other, such as EEXIST, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // Where the file system cannot rename without replacing, a second name
    // made by link() is as exclusive.
    if (link(newPath.c_str(), path.c_str()) != 0)
        return false;
    // Between link and unlink the file has two names; removing the hidden one leaves the placed
    // file whole.
    unlink(newPath.c_str());
    SyncFolder(FolderOf(path));
    return true;
}

bool IsNewFileNameOf(const std::filesystem::path& entry, const std::filesystem::path& targetName)
{
    return IsNewFileName(entry.native(), NewFilePrefix(targetName.native()));
}

void RemoveNewFilesOlderThan(const std::filesystem::path& path, std::int64_t seconds,
                             const std::vector<std::filesystem::path>& keep)
{
    const std::filesystem::path folder = FolderOf(path);
    const std::string prefix = NewFilePrefix(path.filename().native());
    DIR* entries = opendir(folder.c_str());
    if (!entries)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(entries)) {
        if (!IsNewFileName(entry->d_name, prefix))
            continue;
        const std::filesystem::path entryPath = folder / entry->d_name;
        // Every file kept lies in this folder: its name tells it.
        const auto named = [&](const std::filesystem::path& kept) { return kept.filename() == entry->d_name; };
        if (std::any_of(keep.begin(), keep.end(), named))
            continue;
        struct stat info {};
        // lstat keeps a link with a matching name from being judged by its target. With `seconds`
        // at 600, a file 600 seconds old stays and one of 601 goes; a time in the future gives a
        // negative age and stays.
        if (lstat(entryPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime > seconds)
            unlink(entryPath.c_str());
    }
    closedir(entries);
}

}  // namespace kestrin::platform
