#pragma once

#include "tests/TestSupport.h"

namespace kestrin::test {

// Copies the example pair into the working directory.
inline void CopyExamplesHere()
{
    CopyExamplesInto(".");
}

// The bytes of both material files of a folder.
struct Pair {
    std::string define;
    std::string settings;
    bool operator==(const Pair&) const = default;
};

inline Pair PairIn(const std::filesystem::path& folder)
{
    return {ReadFile(folder / kDefineFileName), ReadFile(folder / kSettingsFileName)};
}

}  // namespace kestrin::test
