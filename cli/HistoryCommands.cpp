#include "cli/HistoryCommands.h"

#include "cli/ChangeSummary.h"
#include "cli/ExitStatus.h"
#include "cli/FolderCommand.h"
#include "cli/PlatformText.h"
#include "model/HistoryStore.h"
#include "ui/DialogTexts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace kestrin {

namespace {

constexpr char kUndoSucceeded[] = "Undo and Save was a Success!\n";
constexpr char kHistoryOff[] = "history is off (KESTRIN_HISTORY=off); nothing was kept";
constexpr char kNotLastWritten[] =
    "the files are not the ones the latest save wrote (edited since?); nothing was written. "
    "\"undo --force\" restores anyway";

// "2026-12-15 17:54:24" in local time.
std::string LocalTime(std::int64_t nanoseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    char text[32] = "?";
    if (const std::tm* local = std::localtime(&seconds))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

// The entries of the command's folder, or nullopt after the line that says history is off.
std::optional<std::vector<HistoryEntry>> FolderHistory(const CommandLine& command)
{
    const std::optional<std::filesystem::path> store = HistoryFolderFor(CommandFolder(command));
    if (!store) {
        PrintProgramLine(kHistoryOff);
        return std::nullopt;
    }
    return ReadHistory(*store);
}

std::size_t UndoCount(const CommandLine& command)
{
    return command.operands.empty() ? 1 : std::stoul(command.operands[0].substr(0, 9));
}

// True when both files hold what the latest entry says Kestrin wrote.
bool FilesAreLastWritten(const std::filesystem::path& folder, const HistoryEntry& latest)
{
    const std::optional<FileState> define = ReadFileState(folder / kDefineFileName);
    const std::optional<FileState> settings = ReadFileState(folder / kSettingsFileName);
    return define && settings && *define == latest.defineAfter && *settings == latest.settingsAfter;
}

// What the restore would change: the kept pair loaded as a table and
// compared with the one on disk, materials whose id is gone noted as removed.
bool SummarizeRestore(const OpenFolder& folder, const HistoryEntry& entry)
{
    OpenFolder kept(entry.place, [](std::string_view) {});
    if (!kept.Load().done())
        return ShowError("ERROR! The kept files of that save cannot be read.\n");
    ChangeNotes notes;
    const std::vector<Material>& current = folder.table().materials;
    for (std::size_t i = 0; i < current.size(); ++i) {
        const std::vector<Material>& restored = kept.table().materials;
        if (std::none_of(restored.begin(), restored.end(),
                         [&](const Material& material) { return material.id == current[i].id; }))
            notes.removed.push_back(i);
    }
    WriteText(stdout, SummarizeChanges(folder.table(), kept.table(), notes, 0));
    return true;
}

}  // namespace

int RunHistory(const CommandLine& command)
{
    const std::optional<std::vector<HistoryEntry>> entries = FolderHistory(command);
    if (!entries)
        return kExitFailure;
    std::string out;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const HistoryEntry& entry = (*entries)[i];
        out += std::to_string(i + 1) + "  " + LocalTime(entry.time) + "  " + entry.program + "  " + entry.operation +
               "\n";
    }
    WriteText(stdout, out);
    return kExitSuccess;
}

int RunUndo(const CommandLine& command)
{
    const std::optional<std::vector<HistoryEntry>> entries = FolderHistory(command);
    if (!entries)
        return kExitFailure;
    const std::size_t count = UndoCount(command);
    if (count > entries->size()) {
        PrintProgramLine("the history of this folder holds " + std::to_string(entries->size()) +
                         " saves; nothing was written");
        return kExitFailure;
    }
    std::optional<OpenFolder> folder = LoadFolder(command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    if (!command.force && !FilesAreLastWritten(folder->folder(), entries->front())) {
        PrintProgramLine(kNotLastWritten);
        return kExitFailure;
    }
    const HistoryEntry& entry = (*entries)[count - 1];
    if (command.dryRun)
        return SummarizeRestore(*folder, entry) ? kExitSuccess : kExitFailure;
    if (const Outcome restored = folder->Restore(entry); !restored.done()) {
        return ShowSaveFailure(restored) ? kExitSuccess : kExitFailure;
    }
    ShowBox(texts::kSuccessCaption, kUndoSucceeded);
    return kExitSuccess;
}

}  // namespace kestrin
