#pragma once

#include "model/MaterialDatabase.h"
#include "tests/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// The names in a folder, hidden ones included, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the example pair into the working directory.
inline void CopyExamplesHere()
{
    const std::string examples = KESTRIN_EXAMPLES_DIR;
    for (const char* name : {kDefineFileName, kSettingsFileName})
        WriteFile(name, ReadFile(examples + "/" + name));
}

}  // namespace kestrin::test
