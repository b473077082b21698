#include "ui/qt/DialogUnits.h"

#include <QFontMetrics>

namespace kestrin {

namespace {

// Windows' MulDiv: number * numerator / denominator, rounded half away from
// zero. Dialog units are never negative here.
int MulDiv(int number, int numerator, int denominator)
{
    return (number * numerator + denominator / 2) / denominator;
}

}  // namespace

DialogUnits DialogUnits::ForFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits((letters / 26 + 1) / 2, metrics.height());
}

int DialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::ToPixels(const TemplateRect& rect) const
{
    return QRect(ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.width), ToPixelsY(rect.height));
}

}  // namespace kestrin
