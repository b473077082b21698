#include "ui/qt/QtDialogHost.h"

#include "ui/MaterialCopyDlg.h"
#include "ui/qt/QtDialogWindow.h"

namespace kestrin {

int QtDialogHost::RunModal(CMaterialCopyDlg& dialog)
{
    QtDialogWindow window(dialog);
    dialog.Attach(window);
    dialog.OnInitDialog();
    // A failed load has shown its box and ended the dialog already: the
    // window never appears.
    if (window.ended())
        return window.endResult();
    return window.exec();
}

}  // namespace kestrin
