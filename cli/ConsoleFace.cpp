#include "cli/ConsoleFace.h"

#include "cli/PlatformText.h"
#include "cli/YesAnswer.h"

#include <cstdio>

namespace kestrin {

namespace {

// The terminal's "[y/N]" on standard error, and the whole line typed after
// it: what follows a "y" decides as much as the "y".
bool AskOnTerminal()
{
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    std::string reply;
    for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin))
        reply += static_cast<char>(c);
    return IsYesAnswer(reply);
}

}  // namespace

MessageResult ConsoleFace::ShowBox(const std::string& text, const std::string& caption, MessageIcon,
                                   MessageButtons buttons)
{
    std::string shown = caption + "\n" + text;
    if (text.empty() || text.back() != '\n')
        shown += '\n';
    std::fflush(stdout);
    WriteText(stderr, shown);
    std::fflush(stderr);
    if (buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    const bool yes = createAnswer_ || (InputIsTerminal() && AskOnTerminal());
    return yes ? MessageResult::Yes : MessageResult::No;
}

void ConsoleFace::WriteError(const std::string& text)
{
    WriteText(stderr, text);
}

}  // namespace kestrin
