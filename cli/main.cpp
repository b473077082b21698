// kestrin-cli: the dialog's logic on a terminal, for scripts and batch work,
// and the commands around it that a modder needs: show, check, dry runs,
// rename, delete and set.
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/Completion.h"
#include "cli/DialogCommands.h"
#include "cli/EditCommands.h"
#include "cli/PlatformText.h"
#include "cli/ProgramEntry.h"
#include "script/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kestrin::CommandLine;
using kestrin::WriteText;

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 2;

int RunCompletion(const CommandLine& command)
{
    std::string lines;
    for (const std::string& candidate : kestrin::CompletionCandidates(command.operands, kestrin::DefinedNames))
        lines.append(candidate).append("\n");
    WriteText(stdout, lines);
    return kExitSuccess;
}

int Run(const std::vector<std::string>& arguments)
{
    const CommandLine command = kestrin::ParseCommandLine(arguments);
    switch (command.action) {
    case CommandLine::Action::Help:
        WriteText(stdout, kestrin::HelpText(command.command));
        return kExitSuccess;
    case CommandLine::Action::Version:
        WriteText(stdout, "kestrin-cli " KESTRIN_VERSION "\n");
        return kExitSuccess;
    case CommandLine::Action::UsageError:
        WriteText(stderr, "kestrin-cli: " + command.error + "\n" + kestrin::UsageText(command.command));
        return kExitUsage;
    case CommandLine::Action::Complete:
        return RunCompletion(command);
    default:
        break;
    }
    if (!command.folder.empty() && !kestrin::EnterFolder(command.folder)) {
        WriteText(stderr, "kestrin-cli: cannot enter folder " + command.folder + ": " + std::strerror(errno) + "\n");
        return kExitUsage;
    }
    // Every diagnostic line takes the way the rest of the output takes.
    kestrin::SetDiagnosticSink([](std::string_view text) { WriteText(stdout, text); });
    switch (command.action) {
    case CommandLine::Action::List:
        return kestrin::RunList(command);
    case CommandLine::Action::Show:
        return kestrin::RunShow(command);
    case CommandLine::Action::Copy:
        return kestrin::RunCopy(command);
    case CommandLine::Action::Rename:
        return kestrin::RunRename(command);
    case CommandLine::Action::Delete:
        return kestrin::RunDelete(command);
    case CommandLine::Action::Set:
        return kestrin::RunSet(command);
    default:
        return kestrin::RunCheck(command);
    }
}

}  // namespace

int kestrin::RunKestrinCli(const std::vector<std::string>& arguments)
{
    return Run(arguments);
}
