#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct CommandSpec;

// What `kestrin-cli` was asked to do.
struct CommandLine {
    enum class Action { List, Show, Copy, Check, Help, Version, Complete, UsageError };

    Action action = Action::UsageError;
    std::string folder;           // -C DIR; empty: stay where we are
    bool createAnswer = false;    // copy --create answers the question with Yes
    bool dryRun = false;          // copy --dry-run stops before the save
    bool withIds = false;         // list --ids
    bool quiet = false;           // check --quiet
    // copy: SOURCE DESTINATION pairs; show: the NAME; __complete: the
    // words typed so far.
    std::vector<std::string> operands;
    // The command named; for Help the one asked about (none: the general
    // help), for UsageError the one misused, if known.
    const CommandSpec* command = nullptr;
    std::string error;            // why the command line is not understood
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What a command takes besides its options.
enum class Operands { None, OneName, NamePairs, OptionalCommand };

struct OptionSpec {
    std::string_view name;
    bool CommandLine::*flag;
    std::string_view help;
};

// One command: how it is parsed, completed and described.
struct CommandSpec {
    std::string_view name;
    CommandLine::Action action;
    std::span<const OptionSpec> options;
    Operands operands;
    std::string_view synopsis;     // what follows "kestrin-cli [-C DIR] "
    std::string_view summary;      // one line for the general help
    std::string_view description;  // the command's own help, before its options
};

std::span<const CommandSpec> Commands();
const CommandSpec* FindCommand(std::string_view name);

// The general help (no command) or one command's.
std::string HelpText(const CommandSpec* command = nullptr);
// The usage lines shown after a usage error.
std::string UsageText(const CommandSpec* command = nullptr);

}  // namespace kestrin
