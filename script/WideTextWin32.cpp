/*
 * Converts between UTF-16 and 8-bit text with two Windows calls each: one measures the result, the
 * next fills a string of that size. ToAnsiCodePage refuses what has no exact form; the other two
 * return an empty string when measuring fails.
 */
#include "script/WideText.h"

#include <windows.h>

namespace kestrin {

std::optional<std::string> ToAnsiCodePage(std::wstring_view wide)
{
    // Windows fails on length 0, which would look like a refusal below.
    if (wide.empty())
        return std::string();
    const bool utf8 = GetACP() == CP_UTF8;
    // UTF-8 can't report a default character, so there an unpaired surrogate makes the call itself
    // fail with 0.
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultOut = utf8 ? nullptr : &usedDefault;  // must be null for UTF-8
    const int wideLength = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, usedDefaultOut);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    // The length was passed explicitly, so `size` counts no terminating zero.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, bytes.data(), size, nullptr, usedDefaultOut) !=
            size ||
        usedDefault)
        return std::nullopt;
    return bytes;
}

std::wstring WidenText(std::string_view bytes, unsigned codePage)
{
    const int length = static_cast<int>(bytes.size());
    const int size = length > 0 ? MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0) : 0;
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), size);
    return wide;
}

std::string NarrowText(std::wstring_view wide, unsigned codePage)
{
    const int length = static_cast<int>(wide.size());
    // Empty text skips the call, which rejects length 0.
    const int size = length > 0 ? WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr) : 0;
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace kestrin
