// kestrin-cli: the dialog's logic on a terminal, for scripts and batch work,
// and the commands around it that a modder needs: show, check, dry runs,
// rename, delete and set.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/CommandSteps.h"
#include "cli/Completion.h"
#include "cli/PlatformText.h"
#include "cli/ProgramEntry.h"
#include "faces/ExitStatus.h"
#include "faces/HistoryEnvironment.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace {

using kestrin::CommandLine;
using kestrin::kExitFailure;
using kestrin::kExitSuccess;
using kestrin::kExitUsage;
using kestrin::WriteText;

// Why -C's folder cannot be worked in, or nothing.
std::string FolderProblem(const CommandLine& command)
{
    if (command.folder.empty())
        return {};
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(kestrin::CommandFolder(command), error);
    if (error)
        return error.message();
    if (!std::filesystem::is_directory(status))
        return std::strerror(ENOTDIR);
    return {};
}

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
    CommandLine command = kestrin::ParseCommandLine(arguments);
    command.history = kestrin::ReadHistorySettings();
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
    if (const std::string problem = FolderProblem(command); !problem.empty()) {
        WriteText(stderr, "kestrin-cli: cannot enter folder " + command.folder + ": " + problem + "\n");
        return kExitUsage;
    }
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
    case CommandLine::Action::Diff:
        return kestrin::RunDiff(command);
    case CommandLine::Action::Import:
        return kestrin::RunImport(command);
    case CommandLine::Action::History:
        return kestrin::RunHistory(command);
    case CommandLine::Action::Undo:
        return kestrin::RunUndo(command);
    default:
        return kestrin::RunCheck(command);
    }
}


// Every program ends here on an exception that no command expects (memory
// running out, most likely): a clear line and a failure, with nothing
// written, since every save replaces its files only once they are complete.
int RunGuarded(const std::vector<std::string>& arguments)
{
    try {
        return Run(arguments);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        WriteText(stderr, "kestrin-cli: out of memory; nothing was written.\n");
    } catch (const std::exception& error) {
        std::fflush(stdout);
        WriteText(stderr, std::string("kestrin-cli: ") + error.what() + "; nothing was written.\n");
    }
    return kExitFailure;
}

}  // namespace

int kestrin::RunKestrinCli(const std::vector<std::string>& arguments)
{
    return RunGuarded(arguments);
}
