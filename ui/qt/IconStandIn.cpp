// Draws a stand-in application icon as PNGs, one per size given:
//   kestrin_icon_standin OUTDIR 16 32 48
// Used by the build until the shared icon generator provides the artwork.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 48.0, size / 48.0);
        // Two material swatches and an arrow from one to the other.
        painter.setPen(QPen(QColor(40, 40, 40), 2));
        painter.setBrush(QColor(196, 120, 52));
        painter.drawRoundedRect(QRectF(3, 3, 22, 22), 4, 4);
        painter.setBrush(QColor(70, 130, 200));
        painter.drawRoundedRect(QRectF(23, 23, 22, 22), 4, 4);
        QPainterPath arrow;
        arrow.moveTo(9, 28);
        arrow.lineTo(9, 38);
        arrow.lineTo(19, 38);
        arrow.moveTo(15, 34);
        arrow.lineTo(19, 38);
        arrow.lineTo(15, 42);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
        painter.end();
        const QString path = QStringLiteral("%1/kestrin-%2.png").arg(folder).arg(size);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
