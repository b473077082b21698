#pragma once

#include "ui/DialogHost.h"

#include <filesystem>

namespace kestrin {

// Runs the one dialog; the program ends when it closes.
class CMaterialCopyApp {
public:
    // Always false: there is no message loop of the application's own.
    // The dialog works on the files in `folder`, keeping their history as
    // the environment says, read here once.
    bool InitInstance(DialogHost& host, const std::filesystem::path& folder = ".");
};

}  // namespace kestrin
