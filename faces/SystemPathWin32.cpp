/*
 * Widens the UTF-8 text first, because path would not read a narrow string as UTF-8.
 */
#include "faces/SystemPath.h"

#include "script/WideText.h"

#include <windows.h>

namespace kestrin {

std::filesystem::path SystemPath(const std::string& text)
{
    return std::filesystem::path(WidenText(text, CP_UTF8));
}

}  // namespace kestrin
