/*
 * Converts with two calls each way: the first, given no buffer, returns the size needed, and the
 * second fills a string of that size.
 */
#include "ui/Utf16.h"

#include <windows.h>

namespace kestrin {

std::wstring ToUtf16(const std::string& utf8)
{
    // An explicit length keeps embedded nulls and adds no terminator; an empty text gives size 0
    // and an empty result.
    const int length = static_cast<int>(utf8.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring utf16(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, utf16.data(), size);
    return utf16;
}

std::string ToUtf8(const std::wstring& utf16)
{
    const int length = static_cast<int>(utf16.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

}  // namespace kestrin
