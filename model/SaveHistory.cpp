/*
 * Records the states before and after a pair is replaced as one history entry, and removes entries
 * again. The place that KeepReplacedPair returns is what DropHistoryEntry takes, and an empty one
 * makes that call do nothing.
 */
#include "model/SaveHistory.h"

#include <system_error>

namespace kestrin {

std::optional<std::filesystem::path> KeepReplacedPair(const SaveHistory& history, const std::filesystem::path& folder,
                                                      const PairStates& states)
{
    // Without a store the result is empty and onNotKept is not called; it hears only of a failed
    // write.
    const std::optional<std::filesystem::path> store = HistoryFolderFor(folder);
    if (!store)
        return std::nullopt;
    HistoryEntry entry;
    entry.program = history.program;
    entry.operation = history.operation;
    entry.defineBefore = states.defineBefore;
    entry.settingsBefore = states.settingsBefore;
    entry.defineAfter = states.defineAfter;
    entry.settingsAfter = states.settingsAfter;
    if (std::string reason; !KeepHistoryEntry(*store, folder, entry, reason)) {
        if (history.onNotKept)
            history.onNotKept(reason);
        return std::nullopt;
    }
    return entry.place;
}

void DropHistoryEntry(const std::optional<std::filesystem::path>& entry)
{
    // With an error code remove_all reports failure there instead of throwing, and the failure is
    // ignored.
    std::error_code ignored;
    if (entry)
        std::filesystem::remove_all(*entry, ignored);
}

void TrimHistory(const std::filesystem::path& folder)
{
    if (const std::optional<std::filesystem::path> store = HistoryFolderFor(folder))
        PruneHistory(*store, HistoryKeepCount());
}

}  // namespace kestrin
