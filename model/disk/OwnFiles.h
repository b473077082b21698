#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestrin {

// A mod folder comes from anyone. Kestrin keeps a few files of its own in
// it (the pending record, new files waiting to replace their targets, on
// Windows the lock), and acts on a file at one of those names only when it
// is what Kestrin would have put there: a regular file, seen without
// following a link (OwnFilesPosix.cpp, OwnFilesWin32.cpp).

// What stands at a path, seen without following a link.
enum class PlaceHolds {
    Nothing,
    RegularFile,
    Link,         // a symbolic link, or on Windows any reparse point
    Folder,
    OtherKind,    // a FIFO, socket or device
    Unreadable,   // the system would not say
};
PlaceHolds WhatIsAt(const std::filesystem::path& path);

// "a folder", "a symbolic link", ...: what stands in a file's place, as the
// user reads it.
const char* DescribePlace(PlaceHolds holds);

// A small file of Kestrin's own, read whole.
struct OwnFileText {
    enum class Result {
        Read,     // `bytes` holds the file
        Missing,  // nothing at the path
        Refused,  // not a regular file, larger than the limit, or unreadable: `why`
    };
    Result result = Result::Missing;
    std::string bytes;
    std::string why;
};

// Reads the regular file at `path`, never through a link and never waiting
// for a writer (a FIFO in its place is refused at once). A file of more than
// `limit` bytes is refused unread, one that grows while it is read refused.
OwnFileText ReadOwnFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace kestrin
