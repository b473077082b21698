/*
 * Supplies the program name for POSIX builds as a string literal.
 */
#include "ui/DialogProgram.h"

namespace kestrin {

const char* DialogProgramName()
{
    return "kestrin";
}

}  // namespace kestrin
