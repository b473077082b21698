#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrin {

// Bytes that a save writes again just as they stand in a file it loaded: a
// kept run. Where that file is still open, the writer has the system copy
// the run from file to file, and the bytes never pass through this program's
// memory on the way out; elsewhere it writes `bytes`.
struct KeptRun {
    std::string_view bytes;        // the run as loaded, viewed for as long as the load's texts live
    std::intptr_t openFile = -1;   // the loaded file, open for reading, or -1
    std::uint64_t offset = 0;      // where the run begins in that file
    std::size_t lines = 0;         // how many lines it holds

    // Whether `next` goes on where this run ends, in the same file.
    bool ContinuedBy(const KeptRun& next) const
    {
        return openFile == next.openFile && offset + bytes.size() == next.offset &&
               bytes.data() + bytes.size() == next.bytes.data();
    }
    // This run and `next`, which goes on where it ends, as one.
    void Join(const KeptRun& next)
    {
        bytes = std::string_view(bytes.data(), bytes.size() + next.bytes.size());
        lines += next.lines;
    }
};

}  // namespace kestrin
