#pragma once

namespace kestrin {

// The key to what only the owner of a load's texts may do with a property
// list: append loaded properties to it, cut it back to an earlier length, or
// copy it still viewing those texts. The table that loads and owns the texts
// (MaterialDatabase) and the undo of a settings load make one; no other
// code can.
class LoadedTextAccess {
    friend class MaterialDatabase;
    friend class SettingsLoadUndo;
    LoadedTextAccess() = default;
};

}  // namespace kestrin
