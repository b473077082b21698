#pragma once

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
    // Makes `folder` the working directory; false when it cannot.
    virtual bool Enter(const std::string& folder) = 0;
};

// Moves into the folder that the program's arguments (its own name left out)
// name: a folder, or the path of either material file, which stands for the
// folder that holds it. Without an argument Kestrin stays where it was
// started. Returns the error box's text when the arguments cannot be used
// (nothing else happens then); empty when the dialog may start.
std::string EnterStartFolder(const std::vector<std::string>& arguments, FolderAccess& folders);

}  // namespace kestrin
