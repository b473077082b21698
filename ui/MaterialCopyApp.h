#pragma once

#include "ui/DialogHost.h"

namespace kestrin {

// Runs the one dialog; the program ends when it closes.
class CMaterialCopyApp {
public:
    // Always false: there is no message loop of the application's own.
    bool InitInstance(DialogHost& host);
};

}  // namespace kestrin
