#pragma once

#include <filesystem>

namespace kestrin {

// A mod folder as the model takes it: an empty path means the working
// directory, ".". Settled once, where a folder is opened (OpenFolder); the
// model below takes settled paths alone.
inline std::filesystem::path SettledFolder(std::filesystem::path folder)
{
    return folder.empty() ? std::filesystem::path(".") : std::move(folder);
}

// Where the file `fileName` of `folder` lies: one of the two material files
// or a file Kestrin keeps beside them. The folder "." gives the bare name,
// as the messages that name a file in the working directory show it.
std::filesystem::path MaterialFilePath(const std::filesystem::path& folder, const std::filesystem::path& fileName);

}  // namespace kestrin
