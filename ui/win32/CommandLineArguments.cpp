/*
 * Lets Windows split the process's command line, then converts what follows the program name.
 */
#include "ui/win32/CommandLineArguments.h"

#include "script/WideText.h"

#include <windows.h>
#include <shellapi.h>

namespace kestrin {

std::vector<std::string> CommandLineArguments()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    if (!arguments)
        return utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(NarrowText(arguments[i], CP_UTF8));
    // The pointer array and its strings are one block, so one call frees both.
    LocalFree(arguments);
    return utf8;
}

}  // namespace kestrin
