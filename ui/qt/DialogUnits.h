#pragma once

#include "ui/DialogTemplate.h"

#include <QRect>

class QFont;

namespace kestrin {

// Converts dialog units to pixels as Windows does: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth
// of its height.
class DialogUnits {
public:
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}
    // Average width of the 52 letters, rounded as Windows rounds it, and the
    // font's height.
    static DialogUnits ForFont(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(const TemplateRect& rect) const;

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int baseX_;
    int baseY_;
};

}  // namespace kestrin
