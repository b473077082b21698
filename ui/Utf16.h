#pragma once

#include <string>

namespace kestrin {

// Windows' wide texts and UTF-8, for paths and the texts that name them. A
// UTF-16 unit that pairs with none becomes U+FFFD.
std::wstring ToUtf16(const std::string& utf8);
std::string ToUtf8(const std::wstring& utf16);

}  // namespace kestrin
