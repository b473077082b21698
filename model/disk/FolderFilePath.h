#pragma once

#include <filesystem>

namespace kestrin {

// Where the file `fileName` of `folder` lies: one of the two material files
// or a file Kestrin keeps beside them. The folder "." (or none) gives the
// bare name.
std::filesystem::path MaterialFilePath(const std::filesystem::path& folder, const std::filesystem::path& fileName);

}  // namespace kestrin
