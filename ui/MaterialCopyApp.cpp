#include "ui/MaterialCopyApp.h"

#include "ui/MaterialCopyDlg.h"

namespace kestrin {

bool CMaterialCopyApp::InitInstance(DialogHost& host)
{
    CMaterialCopyDlg dialog;
    dialog.DoModal(host);
    return false;
}

}  // namespace kestrin
