/*
 * Reads a regular file to its end in pieces of up to 64 KiB, without asking its size first.
 */
#include "script/FileHandle.h"

namespace kestrin {

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path)
{
    FileHandle file = OpenRegularFile(path);
    if (!file)
        return std::nullopt;
    std::string bytes;
    char chunk[1 << 16];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get()))
        bytes.append(chunk, got);
    // fread gives 0 at the end and on failure alike; after a failure the partial bytes are
    // dropped.
    if (std::ferror(file.get()))
        return std::nullopt;
    return bytes;
}

}  // namespace kestrin
