// kestrin-cli: the dialog's logic on a terminal, for scripts and batch work.
#include "cli/CommandLine.h"
#include "cli/ConsoleWindow.h"
#include "ui/MaterialCopyApp.h"
#include "ui/MaterialCopyDlg.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#define KESTRIN_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define KESTRIN_ISATTY(fd) isatty(fd)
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
    std::string reply;
    std::getline(std::cin, reply);
    return !reply.empty() && (reply[0] == 'y' || reply[0] == 'Y') ? MessageResult::Yes : MessageResult::No;
}

int Run(const CommandLine& command)
{
    kestrin::ConsoleWindow window([&command](const std::string&) { return AnswerQuestion(command); });
    const bool listing = command.action == CommandLine::Action::List;
    window.SetCommand([&](kestrin::CMaterialCopyDlg& dialog) {
        if (listing)
            return;
        window.EnterText(kestrin::ComboBox::Source, command.source);
        window.EnterText(kestrin::ComboBox::Destination, command.destination);
        dialog.OnCommand(kestrin::kIdPerformCopy);
    });
    kestrin::CMaterialCopyApp().InitInstance(window);

    if (window.loadFailed())
        return kExitFailure;
    if (listing) {
        for (const std::string& name : window.listedNames())
            std::printf("%s\n", name.c_str());
        return kExitSuccess;
    }
    return window.succeeded() ? kExitSuccess : kExitFailure;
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
    if (!command.folder.empty()) {
        std::error_code error;
        std::filesystem::current_path(command.folder, error);
        if (error) {
            std::fprintf(stderr, "kestrin-cli: cannot enter folder %s: %s\n", command.folder.c_str(),
                         error.message().c_str());
            return kExitUsage;
        }
    }
    return Run(command);
}
