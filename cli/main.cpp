// kestrin-cli: the dialog's logic on a terminal, for scripts and batch work.
#include "cli/CommandLine.h"
#include "cli/ConsoleWindow.h"
#include "ui/MaterialCopyApp.h"
#include "ui/MaterialCopyDlg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#define KESTRIN_ISATTY(fd) _isatty(fd)
#define KESTRIN_CHDIR(path) _chdir(path)
#else
#include <unistd.h>
#define KESTRIN_ISATTY(fd) isatty(fd)
#define KESTRIN_CHDIR(path) chdir(path)
#endif

namespace {

using kestrin::CommandLine;
using kestrin::MessageResult;

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Without --create the question is asked on the terminal, and answered No
// when nobody is there to answer it.
MessageResult AnswerQuestion(const CommandLine& command)
{
    if (command.createAnswer)
        return MessageResult::Yes;
    if (!KESTRIN_ISATTY(0))
        return MessageResult::No;
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    char reply[16] = {};
    if (!std::fgets(reply, sizeof reply, stdin))
        return MessageResult::No;
    return reply[0] == 'y' || reply[0] == 'Y' ? MessageResult::Yes : MessageResult::No;
}

int Run(const CommandLine& command)
{
    kestrin::ConsoleWindow window([&command](const std::string&) { return AnswerQuestion(command); });
    const bool listing = command.action == CommandLine::Action::List;
    bool copied = false;
    window.SetCommand([&](kestrin::CMaterialCopyDlg& dialog) {
        if (listing)
            return;
        window.EnterText(kestrin::ComboBox::Source, command.source);
        window.EnterText(kestrin::ComboBox::Destination, command.destination);
        dialog.OnCommand(kestrin::kIdPerformCopy);
        copied = dialog.LastCopySucceeded();
    });
    kestrin::CMaterialCopyApp().InitInstance(window);

    if (window.loadFailed())
        return kExitFailure;
    if (listing) {
        for (const std::string& name : window.listedNames())
            std::printf("%s\n", name.c_str());
        return kExitSuccess;
    }
    return copied ? kExitSuccess : kExitFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine command = kestrin::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (command.action) {
    case CommandLine::Action::Help:
        std::fputs(kestrin::kUsageText, stdout);
        return kExitSuccess;
    case CommandLine::Action::Version:
        std::printf("kestrin-cli %s\n", KESTRIN_VERSION);
        return kExitSuccess;
    case CommandLine::Action::UsageError:
        std::fprintf(stderr, "kestrin-cli: %s\n%s", command.error.c_str(), kestrin::kUsageText);
        return kExitUsage;
    default:
        break;
    }
    if (!command.folder.empty() && KESTRIN_CHDIR(command.folder.c_str()) != 0) {
        std::fprintf(stderr, "kestrin-cli: cannot enter folder %s: %s\n", command.folder.c_str(),
                     std::strerror(errno));
        return kExitUsage;
    }
    return Run(command);
}
