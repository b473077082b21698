/*
 * Both answers come from a single attribute lookup on the widened path; nothing is opened.
 */
#include "ui/SystemFolders.h"

#include "script/WideText.h"

#include <windows.h>

namespace kestrin {

PathKind SystemFolders::KindOf(const std::string& path) const
{
    const DWORD attributes = GetFileAttributesW(WidenText(path, CP_UTF8).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

bool SystemFolders::CanEnter(const std::string& folder) const
{
    const DWORD attributes = GetFileAttributesW(WidenText(folder, CP_UTF8).c_str());
    // The failure value has all bits set, the directory bit among them, so it must be ruled out
    // before that bit is tested.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace kestrin
