#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestrin {

// A C file that is closed on every way out of the scope that opened it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading in byte mode when it is a regular file; a FIFO,
// socket, device or folder in its place gives nothing, at once, without
// waiting for a writer. On Windows the path's own UTF-16 form is opened,
// sharing reading, writing and deleting, so that another program getting
// ready to replace the file is not refused (the replace itself waits until
// the file is closed); a program that holds it without sharing is waited
// for, as long as a save waits for a reader (RetryWhileHeld).
FileHandle OpenRegularFile(const std::filesystem::path& path);

// The whole of the file at `path`, opened as OpenRegularFile opens it, or
// nullopt when it cannot be opened or read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path);

// The file's size by seeking to its end and back to its start, or -1. 64-bit
// on every platform, so that a file of 2 GiB or more is measured, not misread.
long long MeasureFile(std::FILE* file);

}  // namespace kestrin
