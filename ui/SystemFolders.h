#pragma once

#include "ui/StartFolder.h"

namespace kestrin {

// The running system's own calls: on POSIX systems with the path's bytes as
// they are; on Windows the wide calls, with the path read as UTF-8, so that
// names outside the ANSI code page work.
class SystemFolders : public FolderAccess {
public:
    PathKind KindOf(const std::string& path) const override;
    bool CanEnter(const std::string& folder) const override;
};

}  // namespace kestrin
