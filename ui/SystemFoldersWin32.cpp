#include "ui/SystemFolders.h"

#include "ui/Utf16.h"

#include <windows.h>

namespace kestrin {

PathKind SystemFolders::KindOf(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesW(ToUtf16(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

bool SystemFolders::Enter(const std::string& folder)
{
    return SetCurrentDirectoryW(ToUtf16(folder).c_str()) != 0;
}

}  // namespace kestrin
