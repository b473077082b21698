#pragma once

#include <cstddef>

namespace kestrin {

// The longest line of the material files is one byte shorter than this: the
// reader refuses a longer one, a save refuses to write one, and a name typed
// in the dialog or on the command line is cut to fit below it.
inline constexpr std::size_t kLineLengthLimit = 500;

}  // namespace kestrin
