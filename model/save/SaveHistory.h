#pragma once

#include "model/save/HistoryStore.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kestrin {

// What a save tells the history store about itself, and whom it tells when
// it could keep no entry (the save goes on all the same).
struct SaveHistory {
    HistorySettings settings;  // none: history is off
    std::string program;    // "kestrin-cli", "kestrin", "Kestrin.exe"
    std::string operation;  // one line: copy "Glass" -> "Glass Thick"
    std::function<void(const std::string& reason)> onNotKept;
};

// The two files of a pair save, before and after it.
struct PairStates {
    ContentFingerprint defineBefore, settingsBefore, defineAfter, settingsAfter;
};

// Keeps the two files of `folder` that a save is about to replace as a new
// entry in making of the folder's history (HistoryStore.h), unless history
// is off. Called under the folder's lock, before the first replace; a
// failure only calls onNotKept. Returns the entry's folder, or nullopt when
// none was made.
std::optional<std::filesystem::path> KeepReplacedPair(const SaveHistory& history, const std::filesystem::path& folder,
                                                      const PairStates& states);

// Right after the save's first replace, still under the lock: the entry
// takes its own name, and the history lists it. Should the rename fail, the
// next start settles it (SettleHistoryInMaking).
void PublishReplacedPair(const std::optional<std::filesystem::path>& entry);

// Removes an entry whose save failed after all: it records a pair that
// nobody wrote.
void DropHistoryEntry(const std::optional<std::filesystem::path>& entry);

// After a successful save: removes the entries beyond those kept.
void TrimHistory(const HistorySettings& settings, const std::filesystem::path& folder);

// At a start that may save, after FinishPendingSave: under the folder's
// lock (so no save of this folder is running), each entry in making that a
// killed save left is published when the save's first replace happened (the
// files hold what it wrote, where that differs from what it replaced), and
// removed otherwise.
void SettleHistoryInMaking(const HistorySettings& settings, const std::filesystem::path& folder);

}  // namespace kestrin
