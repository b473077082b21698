#pragma once

#include "cli/CommandLine.h"

namespace kestrin {

// Every command of kestrin-cli on the open folder; each returns the
// program's exit status.

// List, show and copy as the dialog does (ListShowCopyCommands.cpp).
int RunList(const CommandLine& command);
int RunShow(const CommandLine& command);
int RunCopy(const CommandLine& command);

// The edits of one material, saved as a copy is (EditCommands.cpp).
int RunRename(const CommandLine& command);
int RunDelete(const CommandLine& command);
int RunSet(const CommandLine& command);

// check: the findings of both files and a summary line (CheckCommand.cpp).
int RunCheck(const CommandLine& command);

// This folder and another one, OTHER (FolderPairCommands.cpp). diff: 0 when
// the tables are equal, 1 when they differ or a load fails. import: saves as
// every edit does, or prints the dry run's summary.
int RunDiff(const CommandLine& command);
int RunImport(const CommandLine& command);

// history: the folder's kept saves, newest first. undo: the pair as it was
// before the Nth latest save, put back as one save (HistoryCommands.cpp).
int RunHistory(const CommandLine& command);
int RunUndo(const CommandLine& command);

}  // namespace kestrin
