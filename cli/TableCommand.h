#pragma once

#include "cli/ChangeSummary.h"
#include "cli/ConsoleWindow.h"
#include "model/MaterialDatabase.h"
#include "ui/MaterialCopyDlg.h"

#include <optional>
#include <string>

namespace kestrin {

// The steps that the commands working on the dialog's loaded table share.

// Runs the dialog on `window`: it loads both files (a failure shows its box
// and ends it) and then runs the window's command.
void RunDialog(ConsoleWindow& window);

// Shows an error box; always false, the result of the step that it ends.
bool ShowError(ConsoleWindow& window, const std::string& text);

// The material name that a name argument gives, or nullopt after the box
// that refuses it: a character the files cannot hold, an empty name (with
// `emptyText`) or one that a save could not write back.
std::optional<std::string> NameArgument(ConsoleWindow& window, const std::string& argument, const char* emptyText);

// The material the dialog would pick for `name`, or nullptr after the box
// that says no material has it.
Material* FindNamedMaterial(ConsoleWindow& window, MaterialDatabase& table, const std::string& name);

// Ends a change made in memory on the dialog's table. With `before` (the
// table as loaded: a dry run) it prints what a save would change and writes
// nothing; otherwise it saves both files, saying first on standard error
// how many lines the save drops. True when the summary was printed or the
// save succeeded.
bool SaveOrSummarize(CMaterialCopyDlg& dialog, const std::optional<MaterialDatabase>& before,
                     const ChangeNotes& notes, const std::string& successText);

}  // namespace kestrin
