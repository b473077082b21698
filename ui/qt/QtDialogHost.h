#pragma once

#include "ui/DialogHost.h"

namespace kestrin {

// Runs the dialog in a QtDialogWindow, modally, until EndDialog. Needs a
// QApplication.
class QtDialogHost : public DialogHost {
public:
    int RunModal(CMaterialCopyDlg& dialog) override;
};

}  // namespace kestrin
