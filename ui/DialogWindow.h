#pragma once

#include "faces/MessageBox.h"
#include "script/LineLengthLimit.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kestrin {

// Command and control ids of the main dialog (the resource script uses the same).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdPerformCopy = 1003;

enum class ComboBox { Source = 1001, Destination = 1002 };

// What the dialog's logic needs of a window, and nothing more. Backends draw
// the controls and pass events on; every decision lives in CMaterialCopyDlg.
// Texts are 8-bit bytes; a backend converts them at its edge.
class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    // The edit field's text, cut to at most limit - 1 bytes. nullopt when it
    // holds a character that 8-bit text cannot represent.
    virtual std::optional<std::string> GetComboText(ComboBox combo, std::size_t limit) = 0;
    // Empties the list and the edit field.
    virtual void ResetCombo(ComboBox combo) = 0;
    // Adds a copy of `text` at its sorted place in the list.
    virtual void AddComboString(ComboBox combo, const std::string& text) = 0;
    // "\r\n" breaks the line.
    virtual void SetStatusText(const std::string& text) = 0;
    // A modal box owned by the dialog; returns the button pressed.
    virtual MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                         MessageButtons buttons) = 0;
    virtual void EndDialog(int result) = 0;
};

}  // namespace kestrin
