#pragma once

#include "faces/SystemPath.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {

enum class PathKind { Missing, Folder, File };

// The file system as start-up sees it. Paths are the system's own bytes
// (UTF-8 on Windows), passed on unchanged.
class FolderAccess {
public:
    virtual ~FolderAccess() = default;
    virtual PathKind KindOf(const std::string& path) const = 0;
    // Whether the files in `folder` can be reached (it may be entered).
    virtual bool CanEnter(const std::string& folder) const = 0;
};

// Where the dialog starts: the folder to work in, or why there is none.
struct StartFolder {
    std::string error;             // the error box's text; empty when the dialog may start
    std::filesystem::path folder;  // "." without an argument: where Kestrin was started
};

// The folder that the program's arguments (its own name left out) name: a
// folder, or the path of either material file, which stands for the folder
// that holds it. Nothing is changed: the folder is handed to the dialog.
StartFolder FindStartFolder(const std::vector<std::string>& arguments, const FolderAccess& folders);

}  // namespace kestrin
