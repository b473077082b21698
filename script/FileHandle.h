#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kestrin {

// A C file that is closed on every way out of the scope that opened it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading in byte mode when it is a regular file; a FIFO,
// socket, device or folder in its place gives nothing, at once, without
// waiting for a writer. On Windows the path's own UTF-16 form is opened.
FileHandle OpenRegularFile(const std::filesystem::path& path);

// The file's size by seeking to its end and back to its start, or -1. 64-bit
// on every platform, so that a file of 2 GiB or more is measured, not misread.
long long MeasureFile(std::FILE* file);

}  // namespace kestrin
