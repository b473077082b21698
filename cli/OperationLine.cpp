/*
 * Rebuilds one line of text from a parsed command: the command's name, then its operands in the
 * form that the action calls for. Operands are indexed without a size check, so a delete must
 * arrive with at least one and a set with three. Actions without a case of their own give the bare
 * name.
 */
#include "cli/OperationLine.h"

#include "model/format/Quoted.h"

namespace kestrin {

namespace {

// Names joined in pairs: "A" -> "B", "C" -> "D".
std::string NamePairs(const std::vector<std::string>& names)
{
    std::string line;
    // Testing i + 1 skips an unpaired last name and also copes with an empty list, where size() -
    // 1 would wrap around.
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
        if (i > 0)
            line += ", ";
        line += Quoted(names[i]) + " -> " + Quoted(names[i + 1]);
    }
    return line;
}

// Only the material names are quoted: set "A" --partner "B" friction 0.5.
std::string SetOperands(const CommandLine& command)
{
    std::string line = Quoted(command.operands[0]);
    if (command.withPartner)
        line += " --partner " + Quoted(command.partner);
    return line + " " + command.operands[1] + " " + command.operands[2];
}

}  // namespace

std::string OperationLine(const CommandLine& command)
{
    const std::vector<std::string>& operands = command.operands;
    std::string line(command.command ? command.command->name : "");
    switch (command.action) {
    case CommandLine::Action::Copy:
    case CommandLine::Action::Rename:
        return line + " " + NamePairs(operands);
    case CommandLine::Action::Delete:
        return line + " " + Quoted(operands[0]);
    case CommandLine::Action::Set:
        return line + " " + SetOperands(command);
    case CommandLine::Action::Undo:
        // An undo without a count is recorded as 1.
        return line + " " + (operands.empty() ? std::string("1") : operands[0]);
    default:
        return line;
    }
}

}  // namespace kestrin
