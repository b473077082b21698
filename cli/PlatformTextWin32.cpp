/*
 * Converts between the UTF-8 of arguments, the ANSI code page of names and the UTF-16 that a
 * console takes.
 */
#include "cli/PlatformText.h"

#include "script/WideText.h"

#include <windows.h>

#include <direct.h>
#include <io.h>

namespace kestrin {

std::optional<std::string> NameFromArgument(const std::string& argument)
{
    return ToAnsiCodePage(WidenText(argument, CP_UTF8));
}

void WriteText(std::FILE* stream, std::string_view text)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails on a handle that is not a console, which sends redirected output down
    // the byte path.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    // WriteConsoleW bypasses the stream's buffer, so earlier text must leave it first to stay in
    // order.
    std::fflush(stream);
    const std::wstring wide = WidenText(text, CP_ACP);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

bool InputIsTerminal()
{
    // Not _isatty, which also says yes for NUL and other character devices.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

}  // namespace kestrin
