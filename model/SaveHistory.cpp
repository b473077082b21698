#include "model/SaveHistory.h"

namespace kestrin {

void KeepReplacedPair(const SaveHistory& history, const std::filesystem::path& folder, const PairStates& states)
{
    const std::optional<std::filesystem::path> store = HistoryFolderFor(folder);
    if (!store)
        return;
    HistoryEntry entry;
    entry.program = history.program;
    entry.operation = history.operation;
    entry.defineBefore = states.defineBefore;
    entry.settingsBefore = states.settingsBefore;
    entry.defineAfter = states.defineAfter;
    entry.settingsAfter = states.settingsAfter;
    if (std::string reason; !KeepHistoryEntry(*store, folder, entry, reason) && history.onNotKept)
        history.onNotKept(reason);
}

void TrimHistory(const std::filesystem::path& folder)
{
    if (const std::optional<std::filesystem::path> store = HistoryFolderFor(folder))
        PruneHistory(*store, HistoryKeepCount());
}

}  // namespace kestrin
