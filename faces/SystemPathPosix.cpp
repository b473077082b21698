/*
 * Makes the path from the text's bytes, without converting them.
 */
#include "faces/SystemPath.h"

namespace kestrin {

std::filesystem::path SystemPath(const std::string& text)
{
    return text;
}

}  // namespace kestrin
