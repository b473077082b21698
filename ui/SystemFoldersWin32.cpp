#include "ui/SystemFolders.h"

#include "ui/Utf16.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kestrin {

PathKind SystemFolders::KindOf(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesW(ToUtf16(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

bool SystemFolders::CanEnter(const std::string& folder) const
{
    const DWORD attributes = GetFileAttributesW(ToUtf16(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::filesystem::path SystemPath(const std::string& text)
{
    return std::filesystem::path(ToUtf16(text));
}

}  // namespace kestrin
