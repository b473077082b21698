#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace kestrin {

// Where the saves' history is kept and how much of it: a face reads them once
// from its environment (faces/HistoryEnvironment.h) and gives them to the
// open folder. Without a root, history is off and no save keeps any.
struct HistorySettings {
    static constexpr std::size_t kDefaultKeep = 20;

    // The folder that holds every mod folder's store.
    std::optional<std::filesystem::path> root;
    // How many entries a folder's history keeps after a save.
    std::size_t keep = kDefaultKeep;
};

}  // namespace kestrin
