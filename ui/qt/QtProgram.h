#pragma once

#include "ui/StartFolder.h"

#include <string>
#include <vector>

namespace kestrin {

// The Qt program after QApplication: finds the folder to work in, then runs
// the dialog there. The folder is the one the arguments name; without an
// argument it is the working directory when that holds the define file,
// else the folder the user picks in the desktop's folder chooser (a start
// from the applications menu). Returns the program's exit status: 1 after an
// error box about the arguments, 0 otherwise, a cancelled chooser included.
int RunQtProgram(std::vector<std::string> arguments, FolderAccess& folders);

}  // namespace kestrin
