#pragma once

// The few system calls SafeFileWriter makes, one small function each:
// SafeFileWriterPosix.cpp and SafeFileWriterWin32.cpp define them, and
// SafeFileWriter.cpp holds the order they run in. Every path goes to the
// system in its own form: bytes on POSIX, UTF-16 to the wide calls on Windows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::platform {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
constexpr NativeHandle kNoHandle = -1;

struct NewFile {
    std::filesystem::path path;
    NativeHandle handle = kNoHandle;
};

// The file a save of `target` replaces: the target itself, or on POSIX the
// file a symbolic link points to, so that the link stays.
std::filesystem::path FileToReplace(const std::filesystem::path& target);

// True when `path` is missing, or a file that we may write; otherwise
// `reason` says why not, as the user reads it.
bool MayReplace(const std::filesystem::path& path, std::string& reason);

// The system's reason for the last call that failed in this thread (errno,
// GetLastError), as the system words it.
std::string LastErrorText();

// True when `path` is missing, or nothing stops Replace from putting a new
// file in its place now: on Windows, no other program holds it open without
// letting others delete it (one that lets go within a moment is waited for).
// Asked once the new file is complete, so that a save of several files finds
// a target that cannot be replaced before it replaces the first.
bool CanReplaceNow(const std::filesystem::path& path);

// Creates an empty file beside `path`, under a name of its own, that will
// keep what the user set on `path`: on POSIX its permission bits and, where
// we may, its owner. A handle of kNoHandle when nothing was created.
NewFile CreateBeside(const std::filesystem::path& path);

// Hands the system the first of `size` bytes, or as many as it takes at once;
// returns how many it took, 0 on failure.
std::size_t WriteSome(NativeHandle file, const char* bytes, std::size_t size);

// The same for bytes of another open file, `source`, from `offset` on: the
// system copies them from file to file. 0 when it cannot (or the source
// ends first); the caller then writes them itself.
std::size_t CopySome(NativeHandle source, std::uint64_t offset, NativeHandle file, std::size_t size);

// Asks the system to start writing the given bytes of the file to disk now,
// without waiting: a large file then goes to disk while the rest of it is
// made, and Sync has less left to wait for. Nothing where there is no such call.
void StartWriteBack(NativeHandle file, std::uint64_t offset, std::uint64_t size);

bool Sync(NativeHandle file);
bool Close(NativeHandle file);

// Puts the closed new file in the place of `path` in one step, on Windows
// with the attributes `path` has (waiting a moment for a program that holds
// `path` open, as CanReplaceNow does).
bool Replace(const std::filesystem::path& newPath, const std::filesystem::path& path);

void Remove(const std::filesystem::path& path);

// Puts the closed new file at `path` only where nothing stands: never over
// another file and never through a link. False, with the system's reason,
// when anything is there.
bool PlaceNew(const std::filesystem::path& newPath, const std::filesystem::path& path);

// Whether the bare name `entry` is one that CreateBeside gives a new file
// beside a target named `targetName`.
bool IsNewFileNameOf(const std::filesystem::path& entry, const std::filesystem::path& targetName);

// Removes the new files that CreateBeside made beside `path` and that were
// last written more than `seconds` ago: what a save that was killed left.
// The files in `keep` and everything else stay.
void RemoveNewFilesOlderThan(const std::filesystem::path& path, std::int64_t seconds,
                             const std::vector<std::filesystem::path>& keep);

}  // namespace kestrin::platform
