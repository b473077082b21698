/*
 * Narrows the last path component from UTF-16 to the ANSI code page.
 */
#include "script/FileNameText.h"

#include "script/WideText.h"

#include <windows.h>

namespace kestrin {

std::string FileNameText(const std::filesystem::path& path)
{
    return NarrowText(path.filename().native(), CP_ACP);
}

}  // namespace kestrin
