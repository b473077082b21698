/*
 * Asks the system about a path through stat and access, both of which follow symbolic links.
 */
#include "ui/SystemFolders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

PathKind SystemFolders::KindOf(const std::string& path) const
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return PathKind::Missing;
    // Whatever exists and is no folder counts as File, devices and pipes included.
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::File;
}

bool SystemFolders::CanEnter(const std::string& folder) const
{
    return access(folder.c_str(), X_OK) == 0;
}

}  // namespace kestrin
