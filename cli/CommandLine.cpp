#include "cli/CommandLine.h"

#include <array>

namespace kestrin {

namespace {

using Action = CommandLine::Action;

constexpr OptionSpec kListOptions[] = {
    {"--ids", &CommandLine::withIds, "print each material's id and a tab before its name"},
};
constexpr OptionSpec kCopyOptions[] = {
    {"--create", &CommandLine::createAnswer,
     "create a missing DESTINATION without asking; without it the\n"
     "question is asked on the terminal, or answered No when input\n"
     "is not a terminal"},
    {"--dry-run", &CommandLine::dryRun,
     "copy in memory only: print what a save would change, and\n"
     "write nothing"},
};
constexpr OptionSpec kCheckOptions[] = {
    {"--quiet", &CommandLine::quiet, "print only the summary line"},
};

constexpr std::array kCommands = {
    CommandSpec{"list", Action::List, kListOptions, Operands::None, "list [--ids]",
                "print the material names, sorted as the dialog lists them",
                "Prints the loader's count line, then the material names, one a line, sorted\n"
                "as the dialog lists them. A material without a name is not listed; a name\n"
                "that two materials hold is listed twice.\n"},
    CommandSpec{"show", Action::Show, {}, Operands::OneName, "show NAME",
                "print a material, its cells and who has a cell for it",
                "Prints the material that the dialog would pick for NAME (the first whose\n"
                "name equals NAME without regard to the case of A-Z): its properties as a\n"
                "save writes them to the define file, then one block per cell (the partner\n"
                "by name and id, then the cell's properties), then one line naming the\n"
                "other materials that hold a cell for it. Nothing is written.\n"},
    CommandSpec{"copy", Action::Copy, kCopyOptions, Operands::NamePairs,
                "copy [--create] [--dry-run] [--] SOURCE DESTINATION [SOURCE DESTINATION ...]",
                "copy SOURCE's definition and cells onto DESTINATION, then save",
                "Copies SOURCE's definition and interaction cells onto DESTINATION as the\n"
                "dialog does, and saves both files. Several pairs are copied in order on one\n"
                "loaded table and saved once at the end; the first pair that fails stops\n"
                "the run, and nothing is written. A save that will drop lines of the files\n"
                "is announced on standard error (see check).\n"},
    CommandSpec{"check", Action::Check, kCheckOptions, Operands::None, "check [--quiet]",
                "report what a save would drop or change, and what is ambiguous",
                "Reads both files and reports, one finding a line as FILE:LINE: what,\n"
                "everything a save would drop or change and everything ambiguous, then a\n"
                "summary line. Exit status 0 when there is nothing to report, 1 when there\n"
                "are findings or a file cannot be read. Nothing is written.\n"},
    CommandSpec{"help", Action::Help, {}, Operands::OptionalCommand, "help [COMMAND]",
                "print this help, or a command's", "Prints the general help, or COMMAND's.\n"},
};

constexpr std::string_view kProgram = "kestrin-cli";
constexpr std::string_view kFolderPrefix = "kestrin-cli [-C DIR] ";
constexpr std::string_view kOtherUsage = "kestrin-cli --help | --version\n";

constexpr std::string_view kGeneralHelp =
    "Works on MaterialManagerDefine.con and MaterialManagerSettings.con in the\n"
    "current folder, or in DIR with -C.\n";
constexpr std::string_view kStreamsAndStatus =
    "Standard output carries the diagnostic lines that the dialog prints,\n"
    "standard error every message box. Exit status: 0 on success, 1 on\n"
    "failure, 2 on a usage error.\n";

CommandLine UsageError(std::string why, const CommandSpec* command = nullptr)
{
    CommandLine parsed;
    parsed.error = std::move(why);
    parsed.command = command;
    return parsed;
}

// Checks the operands a command was given against what it takes.
CommandLine CheckOperands(CommandLine parsed)
{
    const CommandSpec& spec = *parsed.command;
    const std::string name(spec.name);
    const std::size_t count = parsed.operands.size();
    switch (spec.operands) {
    case Operands::None:
        if (count != 0)
            return UsageError(name + " takes no arguments", &spec);
        break;
    case Operands::OneName:
        if (count != 1)
            return UsageError(name + " needs one NAME", &spec);
        break;
    case Operands::NamePairs:
        if (count < 2)
            return UsageError(name + " needs a SOURCE and a DESTINATION name", &spec);
        if (count % 2 != 0)
            return UsageError(name + " takes its names in pairs: SOURCE DESTINATION [SOURCE DESTINATION ...]", &spec);
        break;
    case Operands::OptionalCommand:
        if (count > 1)
            return UsageError(name + " takes at most one COMMAND", &spec);
        if (count == 1) {
            parsed.command = FindCommand(parsed.operands[0]);
            if (!parsed.command)
                return UsageError("unknown command: " + parsed.operands[0], &spec);
        } else {
            parsed.command = nullptr;
        }
        parsed.operands.clear();
        break;
    }
    parsed.action = spec.action;
    return parsed;
}

// A command's options and operands; an option stands anywhere before "--".
CommandLine ParseCommand(CommandLine parsed, const std::vector<std::string>& arguments, std::size_t next)
{
    const CommandSpec& spec = *parsed.command;
    bool optionsEnded = false;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            parsed.action = Action::Help;
            return parsed;
        }
        const OptionSpec* option = nullptr;
        for (const OptionSpec& candidate : spec.options) {
            if (candidate.name == argument)
                option = &candidate;
        }
        if (!option)
            return UsageError("unknown option for " + std::string(spec.name) + ": " + argument, &spec);
        parsed.*(option->flag) = true;
    }
    return CheckOperands(std::move(parsed));
}

void AppendOptions(std::string& text, std::span<const OptionSpec> options)
{
    constexpr std::size_t kColumn = 14;
    for (const OptionSpec& option : options) {
        std::string line = "  " + std::string(option.name);
        line.resize(kColumn, ' ');
        for (const char c : option.help) {
            line += c;
            if (c == '\n')
                line.append(kColumn, ' ');
        }
        text += line + "\n";
    }
}

}  // namespace

std::span<const CommandSpec> Commands()
{
    return kCommands;
}

const CommandSpec* FindCommand(std::string_view name)
{
    for (const CommandSpec& command : kCommands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine parsed;
    std::size_t next = 1;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (argument == "--help" || argument == "-h") {
            parsed.action = Action::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.action = Action::Version;
            return parsed;
        }
        if (argument == "-C") {
            if (++next == arguments.size())
                return UsageError("-C needs a folder");
            parsed.folder = arguments[next];
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            return UsageError("unknown option: " + argument);
        break;
    }
    if (next == arguments.size())
        return UsageError("no command given");

    const std::string& verb = arguments[next];
    if (verb == "__complete") {
        // The bash completion's question: the words typed so far.
        parsed.action = Action::Complete;
        parsed.operands.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1, arguments.end());
        return parsed;
    }
    parsed.command = FindCommand(verb);
    if (!parsed.command)
        return UsageError("unknown command: " + verb);
    return ParseCommand(std::move(parsed), arguments, next + 1);
}

std::string UsageText(const CommandSpec* command)
{
    std::string text = "Usage: ";
    if (command)
        return text.append(kFolderPrefix).append(command->synopsis).append("\n");
    for (const CommandSpec& each : kCommands) {
        text.append(kFolderPrefix).append(each.synopsis).append("\n");
        text.append("       ");
    }
    return text.append(kOtherUsage);
}

std::string HelpText(const CommandSpec* command)
{
    std::string text = UsageText(command) + "\n";
    if (command) {
        text.append(command->description);
        const bool takesNames = command->operands == Operands::OneName || command->operands == Operands::NamePairs;
        if (!command->options.empty() || takesNames)
            text += "\n";
        AppendOptions(text, command->options);
        if (takesNames)
            text += "  --          the names that follow may begin with '-'\n";
        return text;
    }
    text.append(kGeneralHelp).append("\n");
    for (const CommandSpec& each : kCommands) {
        std::string line = "  " + std::string(each.name);
        line.resize(10, ' ');
        text += line + std::string(each.summary) + "\n";
    }
    text.append("\n").append(kStreamsAndStatus);
    text.append("\"").append(kProgram).append(" help COMMAND\" or \"").append(kProgram);
    text.append(" COMMAND --help\" tells more.\n");
    return text;
}

}  // namespace kestrin
