#pragma once

#include "model/save/HistorySettings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct CommandForm;

// What `kestrin-cli` was asked to do.
struct CommandLine {
    enum class Action { List, Show, Copy, Rename, Delete, Set, Check, Diff, Import, History, Undo, Help, Version, Complete, UsageError };

    Action action = Action::UsageError;
    std::string folder;           // -C DIR (never empty); without -C: stay where we are
    bool createAnswer = false;    // copy --create answers the question with Yes
    bool dryRun = false;          // copy, rename, delete, set --dry-run stop before the save
    bool withPartner = false;     // set --partner PARTNER: a property of a cell
    std::string partner;          // ... its PARTNER
    bool createCell = false;      // set --create-cell
    bool withIds = false;         // list --ids
    bool quiet = false;           // check --quiet
    bool force = false;           // undo --force
    // copy: SOURCE DESTINATION pairs; show, delete: the NAME; rename: OLD
    // NEW; set: NAME KEY VALUE; diff: OTHER; import: OTHER SOURCE
    // [DESTINATION]; __complete: the words typed so far.
    std::vector<std::string> operands;
    // The command named; for Help the one asked about (none: the general
    // help), for UsageError the one misused, if known.
    const CommandForm* command = nullptr;
    std::string error;            // why the command line is not understood
    HistorySettings history;      // from the environment, read once at the start (none from the parse)
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What a command takes besides its options.
enum class Operands { None, OneName, NamePairs, OldAndNewName, NameKeyValue, OptionalCommand, Folder, FolderAndNames, OptionalCount };

// Whether the command takes operands (names, or a folder) that "--" may protect.
bool TakesNames(Operands operands);

struct OptionSpec {
    std::string_view name;
    bool CommandLine::*flag;
    std::string_view help;
    // An option that takes the next argument: where it goes, and its name in help.
    std::string CommandLine::*argument = nullptr;
    std::string_view argumentName = {};
};

// Whether a word of the command line stands for an option: a '-' and more,
// except a negative number, which is an operand (a VALUE, most often).
bool IsOptionWord(std::string_view word);

// One command: how it is parsed, completed and described.
struct CommandForm {
    std::string_view name;
    CommandLine::Action action;
    std::span<const OptionSpec> options;
    Operands operands;
    std::string_view synopsis;     // what follows "kestrin-cli [-C DIR] "
    std::string_view summary;      // one line for the general help
    std::string_view description;  // the command's own help, before its options
};

std::span<const CommandForm> Commands();
const CommandForm* FindCommand(std::string_view name);
const OptionSpec* FindOption(const CommandForm& command, std::string_view name);

// The general help (no command) or one command's.
std::string HelpText(const CommandForm* command = nullptr);
// The usage lines shown after a usage error.
std::string UsageText(const CommandForm* command = nullptr);

}  // namespace kestrin
