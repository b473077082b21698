#pragma once

namespace kestrin {

class CMaterialCopyDlg;

// A backend's way of running the dialog modally: it creates its window,
// attaches it, calls OnInitDialog, passes commands to OnCommand until the
// dialog ends, and returns the result given to EndDialog.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual int RunModal(CMaterialCopyDlg& dialog) = 0;
};

}  // namespace kestrin
