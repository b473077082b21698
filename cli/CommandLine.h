#pragma once

#include <string>
#include <vector>

namespace kestrin {

// What `kestrin-cli` was asked to do.
struct CommandLine {
    enum class Action { List, Copy, Help, Version, UsageError };

    Action action = Action::UsageError;
    std::string folder;           // -C DIR; empty: stay where we are
    bool createAnswer = false;    // --create answers the question with Yes
    std::string source;
    std::string destination;
    std::string error;            // why the command line is not understood
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

extern const char kUsageText[];

}  // namespace kestrin
