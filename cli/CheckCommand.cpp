#include "cli/CheckCommand.h"

namespace kestrin {

int RunCheck(const CommandLine&)
{
    return 1;
}

}  // namespace kestrin
