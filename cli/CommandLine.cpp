#include "cli/CommandLine.h"

namespace kestrin {

const char kUsageText[] =
    "Usage: kestrin-cli [-C DIR] list\n"
    "       kestrin-cli [-C DIR] copy [--create] [--] SOURCE DESTINATION\n"
    "       kestrin-cli --help | --version\n"
    "\n"
    "Works on MaterialManagerDefine.con and MaterialManagerSettings.con in the\n"
    "current folder, or in DIR with -C.\n"
    "\n"
    "  list    print the material names, sorted as the dialog lists them\n"
    "  copy    copy SOURCE's definition and cells onto DESTINATION and save both\n"
    "          files; --create creates a missing DESTINATION without asking\n"
    "\n"
    "Standard output carries the diagnostic lines, standard error every message\n"
    "box. Exit status: 0 on success, 1 on failure, 2 on a usage error.\n";

namespace {

CommandLine UsageError(std::string why)
{
    CommandLine command;
    command.error = std::move(why);
    return command;
}

CommandLine ParseCopy(CommandLine command, const std::vector<std::string>& arguments, std::size_t next)
{
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-')
            names.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "--create")
            command.createAnswer = true;
        else
            return UsageError("unknown option for copy: " + argument);
    }
    if (names.size() != 2)
        return UsageError("copy needs a SOURCE and a DESTINATION name");
    command.action = CommandLine::Action::Copy;
    command.source = names[0];
    command.destination = names[1];
    return command;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine command;
    std::size_t next = 1;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (argument == "--help" || argument == "-h") {
            command.action = CommandLine::Action::Help;
            return command;
        }
        if (argument == "--version") {
            command.action = CommandLine::Action::Version;
            return command;
        }
        if (argument == "-C") {
            if (++next == arguments.size())
                return UsageError("-C needs a folder");
            command.folder = arguments[next];
            continue;
        }
        if (!argument.empty() && argument[0] == '-')
            return UsageError("unknown option: " + argument);
        break;
    }
    if (next == arguments.size())
        return UsageError("no command given");

    const std::string& verb = arguments[next];
    if (verb == "list") {
        if (next + 1 != arguments.size())
            return UsageError("list takes no arguments");
        command.action = CommandLine::Action::List;
        return command;
    }
    if (verb == "copy")
        return ParseCopy(std::move(command), arguments, next + 1);
    return UsageError("unknown command: " + verb);
}

}  // namespace kestrin
