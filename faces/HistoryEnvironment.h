#pragma once

#include "model/save/HistorySettings.h"

namespace kestrin {

// The history's settings as the environment sets them, read once by each
// face at its start:
// - KESTRIN_HISTORY=off turns history off;
// - KESTRIN_HISTORY_DIR names the root; unset or empty, the system's place
//   for per-user state is used (on Linux $XDG_STATE_HOME when absolute, else
//   $HOME/.local/state, then kestrin/history; on Windows
//   %LOCALAPPDATA%\Kestrin\history), and without one history is off;
// - KESTRIN_HISTORY_KEEP is how many entries to keep; a value that is not a
//   number keeps 20.
HistorySettings ReadHistorySettings();

}  // namespace kestrin
