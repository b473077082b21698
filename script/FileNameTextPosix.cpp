/*
 * Gives the last path component's bytes unchanged, since native() is already 8-bit here.
 */
#include "script/FileNameText.h"

namespace kestrin {

std::string FileNameText(const std::filesystem::path& path)
{
    return path.filename().native();
}

}  // namespace kestrin
