/*
 * Checks the two files of the command's folder and writes one report to standard output, ending in
 * a line that counts the findings and the lines a save would drop.
 */
#include "cli/Commands.h"

#include "cli/CommandSteps.h"
#include "cli/ConsoleFace.h"
#include "cli/PlatformText.h"
#include "model/format/FileCheck.h"

#include <string>

namespace kestrin {

namespace {

std::string Summary(const std::vector<Finding>& findings)
{
    if (findings.empty())
        return "kestrin-cli check: no findings; a save keeps every line's meaning\n";
    const std::size_t dropped = CountDroppedLines(findings);
    return "kestrin-cli check: " + std::to_string(findings.size()) + (findings.size() == 1 ? " finding" : " findings") +
           "; a save would drop " + std::to_string(dropped) + (dropped == 1 ? " line\n" : " lines\n");
}

}  // namespace

int RunCheck(const CommandLine& command)
{
    ConsoleFace face;
    SayWhatACutSaveLeft(face, CommandFolder(command));
    const std::vector<Finding> findings = CheckFiles(CommandFolder(command));
    std::string report;
    // Quiet leaves out only the finding lines; the summary and the exit status still come from the
    // full list, so scripts get the same status either way.
    if (!command.quiet) {
        for (const Finding& finding : findings)
            report += FormatFinding(finding);
    }
    WriteText(stdout, report + Summary(findings));
    return findings.empty() ? 0 : 1;
}

}  // namespace kestrin
