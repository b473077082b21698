#include "cli/ProgramEntry.h"

#include "script/WideText.h"

#include <windows.h>

// Arguments as UTF-16, so that a name outside the ANSI code page is refused
// as the dialog refuses it, instead of reaching the program as look-alikes.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(kestrin::NarrowText(argv[i], CP_UTF8));
    return kestrin::RunKestrinCli(arguments);
}
