/*
 * Joins folder and file name; only exactly "." is dropped, so "./" stays.
 */
#include "model/disk/FolderFilePath.h"

namespace kestrin {

std::filesystem::path MaterialFilePath(const std::filesystem::path& folder, const std::filesystem::path& fileName)
{
    if (folder == ".")
        return fileName;
    return folder / fileName;
}

}  // namespace kestrin
