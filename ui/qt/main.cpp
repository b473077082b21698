// kestrin: the material copy dialog on a Qt desktop. Takes one optional
// argument, the folder to work in or one of its material files; without one
// it works in the working directory, or asks for the folder.
#include "ui/SystemFolders.h"
#include "ui/qt/QtProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Lets the desktop match the window with kestrin.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrin"));
    // QApplication has taken its own options (-platform, -style...) out of
    // argv; what is left passes on as bytes, as the file system has them.
    kestrin::SystemFolders folders;
    return kestrin::RunQtProgram(std::vector<std::string>(argv + 1, argv + argc), folders);
}
