#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace kestrin {

// A whole file's bytes, read-only, for as long as the texts loaded from them
// live: the loaders keep views into them rather than copies. Where the
// system allows, the file is mapped, so its bytes are the system's file
// cache and no fresh memory is asked for; elsewhere, and on Windows, which
// cannot replace a mapped file, they are read into one block.
//
// A mapped file shows what another program writes into it in place, and a
// page that another program cut off the file can no longer be read. Such a
// page reads as zeros instead of ending Kestrin, and the bytes are damaged
// from then on. Both come to light before a save: a file that no longer
// holds what was read is refused as changed by another program, and so are
// damaged bytes.
class FileBytes {
public:
    // The first `size` bytes of `file`, or nullptr when they cannot be read.
    static std::shared_ptr<const FileBytes> Read(std::FILE* file, std::uint32_t size);
    // A copy of `bytes` (at most 4 GiB - 1) in a block of its own: bytes that
    // stand for a file without one on disk.
    static std::shared_ptr<const FileBytes> Copy(std::string_view bytes);

    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    const unsigned char* data() const { return data_; }
    std::uint32_t size() const { return size_; }
    // The bytes as text, viewed for as long as this lives.
    std::string_view text() const { return {reinterpret_cast<const char*>(data_), size_}; }
    // Whether a page was lost to another program since the bytes were taken.
    bool damaged() const;
    // The open file that mapped bytes come from, for a copy from file to
    // file that never passes them through this program's memory; -1 for
    // bytes read into memory.
    std::intptr_t sourceFile() const { return sourceFile_; }

private:
    struct Token {};

public:
    // For Read and Copy alone (std::make_shared needs it public).
    explicit FileBytes(Token) {}

private:
    static std::shared_ptr<const FileBytes> ReadIntoBlock(std::FILE* file, std::uint32_t size);

    const unsigned char* data_ = nullptr;
    std::uint32_t size_ = 0;
    bool mapped_ = false;
    std::size_t guardSlot_ = 0;  // while mapped: where the page guard knows it
    std::intptr_t sourceFile_ = -1;
};

}  // namespace kestrin
