#include "ui/qt/QtProgram.h"

#include "faces/ExitStatus.h"
#include "model/table/MaterialDatabase.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyApp.h"
#include "ui/StartTexts.h"
#include "ui/qt/QtDialogHost.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace kestrin {

namespace {

// Adds the chosen folder as the argument when there is nothing to work on
// here. False when the user cancels the chooser.
bool AskForFolderIfNone(std::vector<std::string>& arguments, const FolderAccess& folders)
{
    if (!arguments.empty() || folders.KindOf(kDefineFileName) == PathKind::File)
        return true;
    const QString folder =
        QFileDialog::getExistingDirectory(nullptr, QString::fromUtf8(start_texts::kChooseFolderTitle));
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    arguments.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// The text names a path in the file system's encoding.
void ShowStartError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QLatin1String(texts::kErrorCaption),
                    QFile::decodeName(QByteArray::fromStdString(text)), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

int RunQtProgram(std::vector<std::string> arguments, FolderAccess& folders)
{
    if (!AskForFolderIfNone(arguments, folders))
        return kExitSuccess;
    const StartFolder start = FindStartFolder(arguments, folders);
    if (!start.error.empty()) {
        ShowStartError(start.error);
        return kExitFailure;
    }
    QtDialogHost host;
    CMaterialCopyApp().InitInstance(host, start.folder);
    return kExitSuccess;
}

}  // namespace kestrin
