#pragma once

#include <cstdio>
#include <memory>

namespace kestrin {

// A C file that is closed on every way out of the scope that opened it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace kestrin
