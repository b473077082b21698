/*
 * Hands the arguments, program name included, to RunKestrinCli, whose result becomes the exit
 * status.
 */
#include "cli/ProgramEntry.h"

int main(int argc, char** argv)
{
    return kestrin::RunKestrinCli(std::vector<std::string>(argv, argv + argc));
}
