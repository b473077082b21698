/*
 * Looks at what a path names without following a link there, and reads a small regular file whole
 * into memory. The reader opens first and then questions the descriptor, so kind, size and bytes
 * all belong to one file even if the name passes to another meanwhile. A missing file is a result
 * of its own; the other failures become a refusal with a reason.
 */
#include "model/disk/OwnFiles.h"

#include "model/disk/ScopedDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

PlaceHolds KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return PlaceHolds::RegularFile;
    if (S_ISLNK(mode))
        return PlaceHolds::Link;
    if (S_ISDIR(mode))
        return PlaceHolds::Folder;
    return PlaceHolds::OtherKind;
}

OwnFileText Refused(std::string why)
{
    return {OwnFileText::Result::Refused, {}, std::move(why)};
}

}  // namespace

PlaceHolds WhatIsAt(const std::filesystem::path& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0)
        return KindOf(info.st_mode);
    // Only ENOENT means nothing is there; a folder on the way that may not be searched gives
    // Unreadable.
    return errno == ENOENT ? PlaceHolds::Nothing : PlaceHolds::Unreadable;
}

OwnFileText ReadOwnFile(const std::filesystem::path& path, std::size_t limit)
{
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused as not a regular file.
    const ScopedDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return {};
        if (errno == ELOOP)
            return Refused(DescribePlace(PlaceHolds::Link));
        return Refused(std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0)
        return Refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Refused(DescribePlace(KindOf(info.st_mode)));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Tested before the buffer is made, which bounds it at `limit` + 1 bytes; a file of exactly
    // `limit` bytes still passes.
    if (size > limit)
        return Refused("larger than " + std::to_string(limit) + " bytes");
    // One byte more than its size: a file that grows while it is read fills it.
    OwnFileText text{OwnFileText::Result::Read, std::string(static_cast<std::size_t>(size) + 1, '\0'), {}};
    std::size_t taken = 0;
    // A file of 5 bytes gets a buffer of 6: five are taken, then read returns 0 and ends the loop.
    // A sixth byte means it grew.
    while (taken < text.bytes.size()) {
        const ssize_t got = read(file.get(), text.bytes.data() + taken, text.bytes.size() - taken);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(std::strerror(errno));
        if (got == 0)
            break;
        taken += static_cast<std::size_t>(got);
    }
    if (taken > size)
        return Refused("changed while it was read");
    text.bytes.resize(taken);
    return text;
}

}  // namespace kestrin
