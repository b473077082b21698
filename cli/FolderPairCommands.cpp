#include "cli/Commands.h"

#include "cli/CommandSteps.h"
#include "cli/ConsoleFace.h"
#include "cli/PlatformText.h"
#include "faces/ExitStatus.h"
#include "faces/SystemPath.h"
#include "model/table/TableDiff.h"

#include <future>
#include <optional>
#include <string>

namespace kestrin {

namespace {

constexpr char kImportSucceeded[] = "Import and Save was a Success!\n";

// The destination when the command names none: the source's name as the
// other folder stores it, or as typed when no material there has it (the
// import then refuses it).
std::optional<std::string> DefaultDestination(const OpenFolder& other, const std::optional<std::string>& source)
{
    const Material* material = source ? other.table().FindMaterialByName(*source) : nullptr;
    const std::optional<std::string_view> stored = material ? material->Name() : std::nullopt;
    return stored ? std::optional<std::string>(*stored) : source;
}

}  // namespace

int RunDiff(const CommandLine& command)
{
    ConsoleFace face;
    const std::string& otherName = command.operands[0];
    // The other folder loads on a second thread while this one loads; what it
    // has to say waits for this folder's. Gain: diff on the large set 0.18
    // against 0.24 s with a core to spare, 0.51 against 0.60 s at load 3
    // (README, Performance: "diff's two folders loaded side by side").
    // Without a thread to be had it loads when asked for, as before.
    std::future<QuietLoad> otherLoad =
        std::async(std::launch::async | std::launch::deferred, LoadKeepingLines, SystemPath(otherName));
    SayWhatACutSaveLeft(face, CommandFolder(command));
    const std::optional<OpenFolder> folder =
        LoadQuietly(face, CommandFolder(command), command.folder.empty() ? "." : command.folder);
    if (!folder)
        return kExitFailure;
    const std::optional<OpenFolder> other = ShowQuietLoad(face, otherLoad.get(), otherName);
    if (!other)
        return kExitFailure;
    std::string out;
    for (const std::string& line : DiffTables(folder->table(), other->table()))
        out.append(line).append("\n");
    WriteText(stdout, out);
    return out.empty() ? kExitSuccess : kExitFailure;
}

int RunImport(const CommandLine& command)
{
    ConsoleFace face(command.createAnswer);
    std::optional<OpenFolder> folder = LoadFolder(face, command, !command.dryRun);
    if (!folder)
        return kExitFailure;
    const std::vector<std::string>& operands = command.operands;
    const std::optional<OpenFolder> other = LoadQuietly(face, SystemPath(operands[0]), operands[0]);
    if (!other)
        return kExitFailure;
    const std::optional<std::string> source = TypedName(operands[1]);
    const std::optional<std::string> destination =
        operands.size() > 2 ? TypedName(operands[2]) : DefaultDestination(*other, source);
    const std::optional<MaterialDatabase> before = command.dryRun ? std::optional(folder->table()) : std::nullopt;
    // One import as copy runs one pair, up to the save.
    if (!face.Import(*folder, *other, source, destination))
        return kExitFailure;
    ChangeNotes notes;
    notes.destinations.push_back(folder->table().FindMaterialByName(*destination));
    return SaveOrSummarize(face, *folder, before, notes, kImportSucceeded) ? kExitSuccess : kExitFailure;
}

}  // namespace kestrin
