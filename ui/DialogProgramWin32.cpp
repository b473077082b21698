/*
 * Supplies the program name for Windows builds as a string literal.
 */
#include "ui/DialogProgram.h"

namespace kestrin {

const char* DialogProgramName()
{
    return "Kestrin.exe";
}

}  // namespace kestrin
