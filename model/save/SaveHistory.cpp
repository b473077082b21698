/*
 * Keeps the pair a save replaces as a history entry that stays in making until it is published.
 * KeepReplacedPair returns the entry's place, which PublishReplacedPair or DropHistoryEntry then
 * takes; without a place both do nothing. Entries still in making after a killed save are settled
 * by comparing the folder's files with the recorded hashes.
 */
#include "model/save/SaveHistory.h"

#include "model/save/FolderLock.h"
#include "model/save/MaterialFilesSave.h"

#include <system_error>

namespace kestrin {

namespace {

// True when the folder's files show that the save recorded in `entry`
// replaced its first file: the define file holds what the save wrote, or,
// for a save that wrote the define file's bytes unchanged, the settings file does.
bool FirstReplaceHappened(const std::filesystem::path& folder, const HistoryEntry& entry)
{
    // A define file with equal content before and after would match even if nothing had been
    // replaced, so only a changed file counts as proof.
    if (entry.defineAfter != entry.defineBefore)
        return HashFile(MaterialFilePath(folder, kDefineFileName)) == entry.defineAfter;
    // When neither file changed, nothing can be proven and the result is false.
    return entry.settingsAfter != entry.settingsBefore &&
           HashFile(MaterialFilePath(folder, kSettingsFileName)) == entry.settingsAfter;
}

void RemoveEntry(const std::filesystem::path& place)
{
    std::error_code ignored;
    std::filesystem::remove_all(place, ignored);
}

}  // namespace

std::optional<std::filesystem::path> KeepReplacedPair(const SaveHistory& history, const std::filesystem::path& folder,
                                                      const PairStates& states)
{
    const std::optional<std::filesystem::path> store = HistoryFolderFor(history.settings, folder);
    if (!store)
        return std::nullopt;
    HistoryEntry entry;
    entry.program = history.program;
    entry.operation = history.operation;
    entry.defineBefore = states.defineBefore;
    entry.settingsBefore = states.settingsBefore;
    entry.defineAfter = states.defineAfter;
    entry.settingsAfter = states.settingsAfter;
    // A failed keep is only reported through the callback; the caller gets the same empty result
    // as with no history folder.
    if (std::string reason; !KeepHistoryEntry(*store, folder, entry, reason)) {
        if (history.onNotKept)
            history.onNotKept(reason);
        return std::nullopt;
    }
    return entry.place;
}

void PublishReplacedPair(const std::optional<std::filesystem::path>& entry)
{
    if (entry)
        PublishHistoryEntry(*entry);
}

void DropHistoryEntry(const std::optional<std::filesystem::path>& entry)
{
    if (entry)
        RemoveEntry(*entry);
}

void TrimHistory(const HistorySettings& settings, const std::filesystem::path& folder)
{
    if (const std::optional<std::filesystem::path> store = HistoryFolderFor(settings, folder))
        PruneHistory(*store, settings.keep);
}

void SettleHistoryInMaking(const HistorySettings& settings, const std::filesystem::path& folder)
{
    const std::optional<std::filesystem::path> store = HistoryFolderFor(settings, folder);
    if (!store || EntriesInMaking(*store).empty())
        return;
    const FolderLock lock(folder);
    if (!lock.held())
        return;
    // Listed again under the lock, because a running save may have published or dropped its entry
    // during the wait.
    for (const std::filesystem::path& making : EntriesInMaking(*store)) {
        const std::optional<HistoryEntry> entry = ReadHistoryRecord(making);
        // Publishing is tried last, only for a readable entry whose first replace is proven.
        if (!entry || !FirstReplaceHappened(folder, *entry) || !PublishHistoryEntry(making))
            RemoveEntry(making);
    }
}

}  // namespace kestrin
