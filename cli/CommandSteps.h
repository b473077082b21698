#pragma once

#include "cli/ChangeSummary.h"
#include "cli/CommandLine.h"
#include "faces/Face.h"
#include "model/OpenFolder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kestrin {

// The steps that kestrin-cli's commands on the open folder share; each says
// what it must through the command's face (ConsoleFace).

// For a command that does not write: one line when the folder holds a save
// cut short that blocks saving, or a file at the pending record's name that
// is not one (see InspectPendingSave).
void SayWhatACutSaveLeft(Face& face, const std::filesystem::path& folder);

// The folder that -C names, or the working directory.
std::filesystem::path CommandFolder(const CommandLine& command);

// Opens the command's folder and loads both files, printing the loaders'
// lines; nullopt after the load error's box. A command that may save
// removes what killed saves left there first.
std::optional<OpenFolder> LoadFolder(Face& face, const CommandLine& command, bool mayWrite);

// The material name that a name argument gives, as the files would hold it,
// or nullopt after the box that refuses a character the files cannot hold.
std::optional<std::string> NameArgument(Face& face, const std::string& argument);
// The same for the name of a material a command works on, also refused
// (with its box) when it could not name a stored material, before the
// command's other arguments are read.
std::optional<std::string> MaterialNameArgument(Face& face, const std::string& argument);

// A name as the dialog's edit field gives it (at most 499 bytes), or
// nullopt for a character the files cannot hold.
std::optional<std::string> TypedName(const std::string& argument);

// Opens a folder (`shownName`: as the command line gave it) only to read it,
// and loads both files without repairing, locking or printing anything;
// nullopt after a line naming the folder, the load error's box and the
// loaders' lines on standard error.
std::optional<OpenFolder> LoadQuietly(Face& face, const std::filesystem::path& path, const std::string& shownName);

// LoadQuietly in two halves: the load, which prints nothing and may run on
// another thread, and what LoadQuietly then shows, on the face's thread.
struct QuietLoad {
    std::optional<OpenFolder> folder;
    Outcome loaded;
    std::shared_ptr<std::string> diagnostics;  // the loaders' lines, kept back
};
QuietLoad LoadKeepingLines(const std::filesystem::path& path);
std::optional<OpenFolder> ShowQuietLoad(Face& face, QuietLoad load, const std::string& shownName);

// Ends a change made in memory on the folder's table. With `before` (the
// table as loaded: a dry run) it prints what a save would change, or the
// save's refusal when one is known before writing, and writes nothing;
// otherwise it saves both files, saying first on standard error how many
// lines the save drops. True when the summary was printed or the save
// succeeded (then with the box of `successText`).
bool SaveOrSummarize(Face& face, OpenFolder& folder, const std::optional<MaterialDatabase>& before,
                     const ChangeNotes& notes, const std::string& successText);

}  // namespace kestrin
