/*
 * Tells what stands at a path from its attributes, and reads a small regular file whole through
 * one handle. The kind, the size and the bytes are all taken from that handle, so they describe
 * the same file even if the name changes hands. When the open itself fails there is no handle to
 * ask, and the path is looked at once more to find a clearer reason.
 */
#include "model/disk/OwnFiles.h"

#include "model/disk/SafeFileWriterPlatform.h"
#include "model/disk/ScopedHandleWin32.h"

#include <windows.h>

#include <algorithm>

namespace kestrin {

namespace {

// The order of the tests matters: a junction carries the directory flag as well as the reparse
// flag, and has to count as a link.
PlaceHolds KindOf(DWORD attributes)
{
    // A junction, a symbolic link or any other reparse point leads elsewhere.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return PlaceHolds::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PlaceHolds::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return PlaceHolds::OtherKind;
    return PlaceHolds::RegularFile;
}

// The second code means that a folder on the way is missing, so the file is too.
bool NotThere(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

OwnFileText Refused(std::string why)
{
    return {OwnFileText::Result::Refused, {}, std::move(why)};
}

}  // namespace

PlaceHolds WhatIsAt(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return KindOf(attributes);
    return NotThere(GetLastError()) ? PlaceHolds::Nothing : PlaceHolds::Unreadable;
}

OwnFileText ReadOwnFile(const std::filesystem::path& path, std::size_t limit)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never what it leads
    // to; the attributes of what was opened then refuse it.
    const ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (NotThere(error))
            return {};
        // Opened with these flags, a folder fails with a plain access error; its kind tells the
        // user more. RegularFile and Nothing explain no failure, so for them the system's text is
        // used.
        const PlaceHolds holds = WhatIsAt(path);
        if (holds != PlaceHolds::RegularFile && holds != PlaceHolds::Nothing)
            return Refused(DescribePlace(holds));
        // WhatIsAt makes system calls that may change the last error, which LastErrorText reads.
        SetLastError(error);
        return Refused(platform::LastErrorText());
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(file.get(), &info))
        return Refused(platform::LastErrorText());
    if (GetFileType(file.get()) != FILE_TYPE_DISK || KindOf(info.dwFileAttributes) != PlaceHolds::RegularFile)
        return Refused(DescribePlace(GetFileType(file.get()) != FILE_TYPE_DISK ? PlaceHolds::OtherKind
                                                                               : KindOf(info.dwFileAttributes)));
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    if (size > limit)
        return Refused("larger than " + std::to_string(limit) + " bytes");
    // One byte more than its size: a file that grows while it is read fills it.
    OwnFileText text{OwnFileText::Result::Read, std::string(static_cast<std::size_t>(size) + 1, '\0'), {}};
    std::size_t taken = 0;
    while (taken < text.bytes.size()) {
        // ReadFile counts in a DWORD; steps of at most 1 MiB fit it whatever the buffer's size.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(text.bytes.size() - taken, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(file.get(), text.bytes.data() + taken, want, &got, nullptr))
            return Refused(platform::LastErrorText());
        if (got == 0)
            break;
        taken += got;
    }
    if (taken > size)
        return Refused("changed while it was read");
    text.bytes.resize(taken);
    return text;
}

}  // namespace kestrin
