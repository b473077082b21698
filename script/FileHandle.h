#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace kestrin {

// A C file that is closed on every way out of the scope that opened it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading in byte mode when it is a regular file; a FIFO,
// socket, device or folder in its place gives nothing, at once, without
// waiting for a writer.
FileHandle OpenRegularFile(const std::string& path);

}  // namespace kestrin
