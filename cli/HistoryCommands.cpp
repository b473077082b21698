#include "cli/Commands.h"

#include "cli/ChangeSummary.h"
#include "cli/CommandSteps.h"
#include "cli/ConsoleFace.h"
#include "cli/PlatformText.h"
#include "faces/ExitStatus.h"
#include "model/save/HistoryStore.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <limits>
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

// The store's folder of the command's folder, or nullopt after the line that says history is off.
std::optional<std::filesystem::path> FolderStore(Face& face, const CommandLine& command)
{
    const std::optional<std::filesystem::path> store = HistoryFolderFor(command.history, CommandFolder(command));
    if (!store)
        face.PrintProgramLine(kHistoryOff);
    return store;
}

// N as its decimal value (leading zeros read as in arithmetic), 1 without
// one; a number too large for the type reads as the largest, an entry that
// no history holds. The command line let only digits with one not 0 through.
std::size_t UndoCount(const CommandLine& command)
{
    if (command.operands.empty())
        return 1;
    const std::string& digits = command.operands[0];
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::size_t>::max();
    return error == std::errc() && end == digits.data() + digits.size() ? count : 0;
}

// True when both files hold what the latest entry says Kestrin wrote, or
// what its save left when it was cut short between its two replaces (the
// new define file beside the old settings file).
bool FilesAreLastWritten(const std::filesystem::path& folder, const HistoryEntry& latest)
{
    const std::optional<ContentFingerprint> define = HashFile(folder / kDefineFileName);
    const std::optional<ContentFingerprint> settings = HashFile(folder / kSettingsFileName);
    return define && settings && *define == latest.defineAfter &&
           (*settings == latest.settingsAfter || *settings == latest.settingsBefore);
}

// What the restore would change: the kept pair loaded as a table and
// compared with the one on disk.
bool SummarizeRestore(Face& face, const OpenFolder& folder, const HistoryEntry& entry)
{
    OpenFolder kept(entry.place, [](std::string_view) {});
    if (!kept.Load().done())
        return face.ShowError("ERROR! The kept files of that save cannot be read.\n");
    WriteText(stdout, SummarizeChanges(folder.table(), kept.table(), ChangeNotes(), 0));
    return true;
}

}  // namespace

int RunHistory(const CommandLine& command)
{
    ConsoleFace face;
    const std::optional<std::filesystem::path> store = FolderStore(face, command);
    if (!store)
        return kExitFailure;
    const std::vector<HistoryEntry> entries = ReadHistory(*store);
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& entry = entries[i];
        out += std::to_string(i + 1) + "  " + LocalTime(entry.time) + "  " + entry.program + "  " + entry.operation +
               "\n";
    }
    WriteText(stdout, out);
    return kExitSuccess;
}

int RunUndo(const CommandLine& command)
{
    ConsoleFace face;
    const std::optional<std::filesystem::path> store = FolderStore(face, command);
    if (!store)
        return kExitFailure;
    // Loaded first: a start that may save settles what a killed save left in the history.
    std::optional<OpenFolder> folder = LoadFolder(face, command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    const std::vector<HistoryEntry> entries = ReadHistory(*store);
    const std::size_t count = UndoCount(command);
    if (count == 0 || count > entries.size()) {
        face.PrintProgramLine("the history of this folder holds " + std::to_string(entries.size()) +
                         " saves; nothing was written");
        return kExitFailure;
    }
    if (!command.force && !FilesAreLastWritten(folder->folder(), entries.front())) {
        face.PrintProgramLine(kNotLastWritten);
        return kExitFailure;
    }
    const HistoryEntry& entry = entries[count - 1];
    KeptPair kept;
    if (std::string problem; !ReadKeptPair(entry, kept, problem)) {
        face.PrintProgramLine("the history entry " + entry.place.string() + " is damaged: " + problem +
                         "; nothing was written");
        return kExitFailure;
    }
    if (command.dryRun)
        return SummarizeRestore(face, *folder, entry) ? kExitSuccess : kExitFailure;
    if (const Outcome restored = folder->Restore(kept); !restored.done()) {
        return face.ShowSaveFailure(restored) ? kExitSuccess : kExitFailure;
    }
    face.ShowSuccess(kUndoSucceeded);
    return kExitSuccess;
}

}  // namespace kestrin
