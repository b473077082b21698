#pragma once

#include "DialogCaption.h"  // made by the build from ui/DialogCaption.h.in

namespace kestrin {

// A rectangle of the dialog template, in dialog units.
struct TemplateRect {
    int x;
    int y;
    int width;
    int height;
    bool operator==(const TemplateRect&) const = default;
};

// The main dialog's template IDD_MAIN_DIALOG. The Qt window is laid out from
// these numbers; ui/win32/Kestrin.rc writes the same template as resource
// script text, and a test compares the two.
namespace dialog_template {

inline constexpr char kCaption[] = KESTRIN_DIALOG_CAPTION;
inline constexpr TemplateRect kDialogRect{0, 0, 281, 116};

// The controls in template order, which is also the tab order. A combo box's
// height includes its dropped-down list.
inline constexpr TemplateRect kSourceComboRect{6, 54, 122, 129};
inline constexpr TemplateRect kDestComboRect{156, 54, 117, 146};
inline constexpr TemplateRect kArrowRect{138, 54, 13, 9};
inline constexpr TemplateRect kPerformCopyRect{162, 72, 100, 18};
inline constexpr TemplateRect kStatusRect{7, 7, 140, 31};
inline constexpr TemplateRect kSourceLabelRect{6, 42, 83, 11};
inline constexpr TemplateRect kDestLabelRect{156, 42, 90, 11};

}  // namespace dialog_template

}  // namespace kestrin
