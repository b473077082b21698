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

// The bytes of the folder's file `name` as the load read them (it hashed
// every byte as it passed), or as they are on disk when the load did not.
std::optional<ContentFingerprint> LoadedContent(const OpenFolder& folder, const FileFingerprint& loaded,
                                                const char* name)
{
    if (loaded.known)
        return loaded.content;
    return HashFile(folder.folder() / name);
}

// True when both files hold what the latest entry says Kestrin wrote, or
// what its save left when it was cut short between its two replaces (the
// new define file beside the old settings file).
bool FilesAreLastWritten(const OpenFolder& folder, const HistoryEntry& latest)
{
    const std::optional<ContentFingerprint> define =
        LoadedContent(folder, folder.defineFingerprint(), kDefineFileName);
    const std::optional<ContentFingerprint> settings =
        LoadedContent(folder, folder.settingsFingerprint(), kSettingsFileName);
    return define && settings && *define == latest.defineAfter &&
           (*settings == latest.settingsAfter || *settings == latest.settingsBefore);
}

int RefuseDamagedEntry(Face& face, const HistoryEntry& entry, const std::string& problem)
{
    face.PrintProgramLine("the history entry " + entry.place.string() + " is damaged: " + problem +
                          "; nothing was written");
    return kExitFailure;
}

// The problem of a kept pair that `kept` loaded (or failed to load), as
// ReadKeptPair would name it: a loaded pair is proven by the hashes its load
// took of every byte; anything else is read whole to say why.
std::string LoadedKeptPairProblem(const HistoryEntry& entry, const OpenFolder& kept, bool loaded)
{
    const FileFingerprint& define = kept.defineFingerprint();
    const FileFingerprint& settings = kept.settingsFingerprint();
    if (loaded && define.known && settings.known)
        return KeptPairProblem(entry, define.content, settings.content);
    KeptPair whole;
    std::string problem;
    ReadKeptPair(entry, whole, problem);
    return problem;
}

// What the restore would change: the kept pair loaded as a table, which
// proves it, and compared with the one on disk.
int SummarizeRestore(Face& face, const OpenFolder& folder, const HistoryEntry& entry)
{
    OpenFolder kept(entry.place, [](std::string_view) {});
    // Never through a link: a load follows one.
    const bool loaded = KeptFilesStandAsFiles(entry) && kept.Load().done();
    if (const std::string problem = LoadedKeptPairProblem(entry, kept, loaded); !problem.empty())
        return RefuseDamagedEntry(face, entry, problem);
    if (!loaded) {
        face.ShowError("ERROR! The kept files of that save cannot be read.\n");
        return kExitFailure;
    }
    WriteText(stdout, SummarizeChanges(folder.table(), kept.table(), ChangeNotes(), 0));
    return kExitSuccess;
}

// Puts back the kept pair of `entry`, copied as it stands and proven by the
// hash of what was written.
int RestoreEntry(Face& face, OpenFolder& folder, const HistoryEntry& entry)
{
    KeptFiles kept;
    if (std::string problem; !OpenKeptFiles(entry, kept, problem))
        return RefuseDamagedEntry(face, entry, problem);
    const Outcome restored = folder.Restore(entry, kept);
    if (restored.kind == Outcome::Kind::KeptFileDamaged)
        return RefuseDamagedEntry(face, entry, KeptFileNotAsRecorded(restored.file));
    if (!restored.done())
        return face.ShowSaveFailure(restored) ? kExitSuccess : kExitFailure;
    face.ShowSuccess(kUndoSucceeded);
    return kExitSuccess;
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
    if (!command.force && !FilesAreLastWritten(*folder, entries.front())) {
        face.PrintProgramLine(kNotLastWritten);
        return kExitFailure;
    }
    const HistoryEntry& entry = entries[count - 1];
    return command.dryRun ? SummarizeRestore(face, *folder, entry) : RestoreEntry(face, *folder, entry);
}

}  // namespace kestrin
