#include "ui/qt/ApplicationIcon.h"

#include <QDir>

namespace kestrin {

// The build puts the icon's PNGs into the program's resources under
// :/kestrin/icons, one file per size.
QIcon ApplicationIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/kestrin/icons"));
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

}  // namespace kestrin
