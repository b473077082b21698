// kestrin: the material copy dialog on a Qt desktop. Started in the folder
// that holds the two material files; takes no arguments of its own.
#include "ui/MaterialCopyApp.h"
#include "ui/qt/QtDialogHost.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Lets the desktop match the window with kestrin.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrin"));
    kestrin::QtDialogHost host;
    kestrin::CMaterialCopyApp().InitInstance(host);
    return 0;
}
