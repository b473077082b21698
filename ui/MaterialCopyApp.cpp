/*
 * Builds the dialog on the stack and runs it to its end, ignoring the modal result.
 */
#include "ui/MaterialCopyApp.h"

#include "faces/HistoryEnvironment.h"
#include "ui/MaterialCopyDlg.h"

namespace kestrin {

bool CMaterialCopyApp::InitInstance(DialogHost& host, const std::filesystem::path& folder)
{
    CMaterialCopyDlg dialog(folder, ReadHistorySettings());
    dialog.DoModal(host);
    return false;
}

}  // namespace kestrin
