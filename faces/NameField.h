#pragma once

#include <cstddef>

namespace kestrin {

// GetWindowText's limit for the names in the dialog's edit fields: at most
// 499 bytes of each are used, and kestrin-cli cuts a typed name the same way.
inline constexpr std::size_t kNameTextLimit = 500;

}  // namespace kestrin
