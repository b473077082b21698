/*
 * Turns the program's arguments into a CommandLine, and writes the usage and help texts from the
 * same constant tables, so that what is parsed and what is documented stay together.
 * ParseCommandLine reads the options before the command and looks the command up; ParseCommand
 * then sorts the remaining words into options and operands, and CheckOperands compares the
 * operands with what the command takes. Nothing is run or printed here: a mistake comes back as a
 * CommandLine whose error is set, and the caller has to look at that first.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrin {

namespace {

using Action = CommandLine::Action;

// Each row names the option, the bool member it sets and its help; an option with an argument adds
// the string member that receives it and the word shown for it. The member pointers let
// ParseCommand store any option without code of its own. A line break in the help is indented by
// AppendOptions.
constexpr OptionSpec kListOptions[] = {
    {"--ids", &CommandLine::withIds, "print each material's id and a tab before its name"},
};
// kImportOptions takes the first row by its index, so --create has to stay in front.
constexpr OptionSpec kCopyOptions[] = {
    {"--create", &CommandLine::createAnswer,
     "create a missing DESTINATION without asking; without it the\n"
     "question is asked on the terminal, or answered No when input\n"
     "is not a terminal"},
    {"--dry-run", &CommandLine::dryRun,
     "copy in memory only: print what a save would change, and\n"
     "write nothing"},
};
// Used whole by rename and delete, while set, import and undo copy row 0. A row put before
// --dry-run would change those three as well.
constexpr OptionSpec kEditOptions[] = {
    {"--dry-run", &CommandLine::dryRun,
     "change in memory only: print what a save would change,\n"
     "and write nothing"},
};
// --partner is the one option here with an argument. That --create-cell needs it is not expressed
// in the table; ParseCommand tests it once all words are read.
constexpr OptionSpec kSetOptions[] = {
    {"--partner", &CommandLine::withPartner, "set the property in NAME's first cell for PARTNER's id",
     &CommandLine::partner, "PARTNER"},
    {"--create-cell", &CommandLine::createCell,
     "with --partner: append that cell when NAME has none,\n"
     "as a copy makes cells"},
    kEditOptions[0],
};
constexpr OptionSpec kImportOptions[] = {kCopyOptions[0], kEditOptions[0]};
constexpr OptionSpec kCheckOptions[] = {
    {"--quiet", &CommandLine::quiet, "print only the summary line"},
};

constexpr OptionSpec kUndoOptions[] = {
    kEditOptions[0],
    {"--force", &CommandLine::force, "restore even when the files are not the ones Kestrin wrote last"},
};

// The order here is the order in the usage and help texts. CommandForm pointers handed out by
// FindCommand point into this array, which lives as long as the program. A row with a new kind of
// Operands also needs a case in CheckOperands, and a look at TakesNames.
constexpr std::array kCommands = {
    CommandForm{"list", Action::List, kListOptions, Operands::None, "list [--ids]",
                "print the material names, sorted as the dialog lists them",
                "Prints the loader's count line, then the material names, one a line, sorted\n"
                "as the dialog lists them. A material without a name is not listed; a name\n"
                "that two materials hold is listed twice.\n"},
    CommandForm{"show", Action::Show, {}, Operands::OneName, "show NAME",
                "print a material, its cells and who has a cell for it",
                "Prints the material that the dialog would pick for NAME (the first whose\n"
                "name equals NAME without regard to the case of A-Z): its properties as a\n"
                "save writes them to the define file, then one block per cell (the partner\n"
                "by name and id, then the cell's properties), then one line naming the\n"
                "other materials that hold a cell for it. Nothing is written.\n"},
    CommandForm{"copy", Action::Copy, kCopyOptions, Operands::NamePairs,
                "copy [--create] [--dry-run] [--] SOURCE DESTINATION [SOURCE DESTINATION ...]",
                "copy SOURCE's definition and cells onto DESTINATION, then save",
                "Copies SOURCE's definition and interaction cells onto DESTINATION as the\n"
                "dialog does, and saves both files. Several pairs are copied in order on one\n"
                "loaded table and saved once at the end; the first pair that fails stops\n"
                "the run, and nothing is written. A save that will drop lines of the files\n"
                "is announced on standard error (see check).\n"},
    CommandForm{"rename", Action::Rename, kEditOptions, Operands::OldAndNewName, "rename [--dry-run] [--] OLD NEW",
                "give a material a new name, then save",
                "Gives the material that the dialog would pick for OLD the name NEW, and saves\n"
                "both files. NEW is refused as a copy's DESTINATION is, and when another\n"
                "material holds it without regard to the case of A-Z; the same material's\n"
                "name in other letter case is allowed. Ids and cells do not change.\n"},
    CommandForm{"delete", Action::Delete, kEditOptions, Operands::OneName, "delete [--dry-run] [--] NAME",
                "remove a material and every cell for it, then save",
                "Removes the material that the dialog would pick for NAME, with its own cells\n"
                "and every other material's cells for its id, and saves both files. When\n"
                "another material has the same id, the cells for that id stay, and the output\n"
                "says so. The output counts what went; nothing is asked first.\n"},
    CommandForm{"set", Action::Set, kSetOptions, Operands::NameKeyValue,
                "set [--dry-run] [--partner PARTNER [--create-cell]] [--] NAME KEY VALUE",
                "set a property of a material or of one of its cells, then save",
                "Sets KEY to VALUE in the material that the dialog would pick for NAME,\n"
                "replacing the first property of that key (its stored letter case kept) or\n"
                "appending one, and saves both files. With --partner the property is set in\n"
                "NAME's first cell for PARTNER's id instead; a missing cell is an error\n"
                "unless --create-cell is given. A material's \"name\" and \"active\" (its id)\n"
                "and a cell's \"createCell\" are not set here (see rename); nor is a key or\n"
                "value with a line break or zero byte, or a line longer than the files'\n"
                "499 bytes. A VALUE that is a negative number needs no --.\n"},
    CommandForm{"check", Action::Check, kCheckOptions, Operands::None, "check [--quiet]",
                "report what a save would drop or change, and what is ambiguous",
                "Reads both files and reports, one finding a line as FILE:LINE: what,\n"
                "everything a save would drop or change and everything ambiguous, then a\n"
                "summary line. Exit status 0 when there is nothing to report, 1 when there\n"
                "are findings or a file cannot be read. Nothing is written.\n"},
    CommandForm{"diff", Action::Diff, {}, Operands::Folder, "diff [--] OTHER",
                "compare this folder's material table with another folder's",
                "Compares the table of this folder with the one in the folder OTHER and prints\n"
                "one line per difference, sorted as the dialog sorts names. Materials match by\n"
                "name, cells by the names of their two materials, properties by key, all\n"
                "without regard to the case of A-Z; materials of one name pair in table order:\n"
                "  NAME: only here            NAME / PARTNER: only here\n"
                "  NAME: only there           NAME / PARTNER: only there\n"
                "  NAME: id HERE -> THERE     NAME / PARTNER: KEY: HERE -> THERE\n"
                "  NAME: KEY: HERE -> THERE\n"
                "A missing property shows as (none); a key given more than once shows all its\n"
                "values in order, joined by \", \". Names are this folder's where it has the\n"
                "material. Lines that are no material or cell are not compared (see check).\n"
                "Exit status 0 when the tables are equal, 1 when they differ or a folder\n"
                "cannot be loaded. Nothing is written.\n"},
    CommandForm{"import", Action::Import, kImportOptions, Operands::FolderAndNames,
                "import [--create] [--dry-run] [--] OTHER SOURCE [DESTINATION]",
                "bring a material from another folder's files into this one, then save",
                "Makes DESTINATION (default: SOURCE's name) a copy of the material SOURCE of\n"
                "the folder OTHER, and saves both files here. A missing DESTINATION is\n"
                "created as copy creates it, with SOURCE's id when that is free here, else\n"
                "the lowest free id; a line says which. DESTINATION keeps its name and id.\n"
                "SOURCE's cells become DESTINATION's cells for the materials named like their\n"
                "partners here; each cell that a material of OTHER holds for SOURCE becomes\n"
                "its namesake's cell for DESTINATION, in place of the ones it had. Cells\n"
                "without a namesake here are left out, one line each. OTHER may not be this\n"
                "folder.\n"},
    CommandForm{"history", Action::History, {}, Operands::None, "history",
                "list the saves that undo can take back, newest first",
                "Prints the saves of the folder that its history keeps, newest first, one a\n"
                "line: its number (1 = the latest), local time, program and operation.\n"
                "Nothing is written.\n"},
    CommandForm{"undo", Action::Undo, kUndoOptions, Operands::OptionalCount, "undo [--dry-run] [--force] [N]",
                "put the files back as they were before the Nth latest save",
                "Restores both files as they were before the Nth latest save (default 1) that\n"
                "history lists, as one save; a second undo takes the first back. Refused when\n"
                "the files are not the ones the latest save wrote (a hand edit), unless --force.\n"},
    CommandForm{"help", Action::Help, {}, Operands::OptionalCommand, "help [COMMAND]",
                "print this help, or a command's", "Prints the general help, or COMMAND's.\n"},
};

constexpr std::string_view kProgram = "kestrin-cli";
constexpr std::string_view kFolderPrefix = "kestrin-cli [-C DIR] ";
constexpr std::string_view kOtherUsage = "kestrin-cli --help | --version\n";

constexpr std::string_view kGeneralHelp =
    "Works on MaterialManagerDefine.con and MaterialManagerSettings.con in the\n"
    "current folder, or in DIR with -C.\n";
constexpr std::string_view kStreamsAndStatus =
    "Standard output carries the diagnostic lines that the dialog prints,\n"
    "standard error every message box. Exit status: 0 on success, 1 on\n"
    "failure, 2 on a usage error.\n";

// Starts from a fresh CommandLine, so the folder and options read so far are dropped. The command
// stays null when the mistake comes before a command is known.
CommandLine UsageError(std::string why, const CommandForm* command = nullptr)
{
    CommandLine parsed;
    parsed.error = std::move(why);
    parsed.command = command;
    return parsed;
}

// A whole number from 1, in decimal digits.
bool IsCount(std::string_view word)
{
    // The second search refuses a number made of zeros only: "0" and "000" fail, "007" passes. A
    // sign or blank fails the first search. Only the digits are tested, not how large the number
    // is.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos &&
           word.find_first_not_of('0') != std::string_view::npos;
}

// Checks the operands a command was given against what it takes.
CommandLine CheckOperands(CommandLine parsed)
{
    // Refers to the row in kCommands and not to parsed itself, so it stays valid when the help
    // case below points parsed.command elsewhere or sets it to null.
    const CommandForm& form = *parsed.command;
    const std::string name(form.name);
    const std::size_t count = parsed.operands.size();
    switch (form.operands) {
    case Operands::None:
        if (count != 0)
            return UsageError(name + " takes no arguments", &form);
        break;
    case Operands::OneName:
        if (count != 1)
            return UsageError(name + " needs one NAME", &form);
        break;
    case Operands::OldAndNewName:
        if (count != 2)
            return UsageError(name + " needs an OLD and a NEW name", &form);
        break;
    case Operands::NameKeyValue:
        if (count != 3)
            return UsageError(name + " needs a NAME, a KEY and a VALUE", &form);
        break;
    case Operands::NamePairs:
        // Too few names and an odd number get separate messages: one name fails here, three fail
        // the next test with 3 % 2 = 1, and four make two pairs.
        if (count < 2)
            return UsageError(name + " needs a SOURCE and a DESTINATION name", &form);
        if (count % 2 != 0)
            return UsageError(name + " takes its names in pairs: SOURCE DESTINATION [SOURCE DESTINATION ...]", &form);
        break;
    case Operands::Folder:
        if (count != 1)
            return UsageError(name + " needs one OTHER folder", &form);
        break;
    case Operands::FolderAndNames:
        if (count < 2 || count > 3)
            return UsageError(name + " needs OTHER and SOURCE, and at most a DESTINATION", &form);
        break;
    case Operands::OptionalCount:
        if (count > 1 || (count == 1 && !IsCount(parsed.operands[0])))
            return UsageError(name + " takes at most one N, a number from 1", &form);
        break;
    case Operands::OptionalCommand:
        if (count > 1)
            return UsageError(name + " takes at most one COMMAND", &form);
        // For help, the command becomes the one asked about, or null for the general text, which
        // is how UsageText and HelpText tell the two apart. The operand has then done its work and
        // is cleared. An unknown name is reported with help's own form.
        if (count == 1) {
            parsed.command = FindCommand(parsed.operands[0]);
            if (!parsed.command)
                return UsageError("unknown command: " + parsed.operands[0], &form);
        } else {
            parsed.command = nullptr;
        }
        parsed.operands.clear();
        break;
    }
    // Taken from form, since parsed.command may have changed: after "help copy" it points to copy,
    // while the action must still be Help.
    parsed.action = form.action;
    return parsed;
}

// A command's options and operands; an option stands anywhere before "--".
CommandLine ParseCommand(CommandLine parsed, const std::vector<std::string>& arguments, std::size_t next)
{
    const CommandForm& form = *parsed.command;
    bool optionsEnded = false;
    // Options and operands may be mixed, so the operands are only collected here and counted after
    // the last word.
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (optionsEnded || !IsOptionWord(argument)) {
            parsed.operands.push_back(argument);
            continue;
        }
        // Only the first "--" ends the options. A later one is an operand like any other: "copy --
        // -- ice" copies from a material named "--" to one named "ice".
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once with the command still set, so the help is that command's. Operands are
        // not counted, and "copy ice --help" works although a name is lacking; a wrong option
        // standing before it is still reported first.
        if (argument == "--help" || argument == "-h") {
            parsed.action = Action::Help;
            return parsed;
        }
        const OptionSpec* option = FindOption(form, argument);
        if (!option)
            return UsageError("unknown option for " + std::string(form.name) + ": " + argument, &form);
        // For an option with an argument, a flag already set means it was given twice, which is
        // refused. Otherwise ++next steps to the argument, and reaching the end means there is
        // none. The step happens inside the condition, so the assignment below reads the argument
        // and the loop goes on after it. The word is taken whatever it looks like, even with a
        // leading '-'.
        if (option->argument && (parsed.*(option->flag) || ++next == arguments.size()))
            return UsageError(std::string(option->name) + " takes one " + std::string(option->argumentName), &form);
        // An option without an argument may be repeated; it just sets the same flag again.
        parsed.*(option->flag) = true;
        if (option->argument)
            parsed.*(option->argument) = arguments[next];
    }
    // Tested after the loop, so the two options may come in either order.
    if (parsed.createCell && !parsed.withPartner)
        return UsageError("--create-cell needs --partner", &form);
    return CheckOperands(std::move(parsed));
}

// The options, and "--" for a command that takes names, each with its help
// in one column.
void AppendOptions(std::string& text, const CommandForm& command)
{
    // Rows are gathered first because the column depends on the longest label among them.
    struct Row {
        std::string label;
        std::string_view help;
    };
    std::vector<Row> rows;
    for (const OptionSpec& option : command.options) {
        std::string label(option.name);
        if (option.argument)
            label.append(" ").append(option.argumentName);
        rows.push_back({label, option.help});
    }
    // The kinds with an operand that is no material name come first. TakesNames is true for them
    // too and would give them the general wording.
    if (command.operands == Operands::NameKeyValue)
        rows.push_back({"--", "the names, KEY and VALUE that follow may begin with '-'"});
    else if (command.operands == Operands::Folder)
        rows.push_back({"--", "the folder that follows may begin with '-'"});
    else if (command.operands == Operands::FolderAndNames)
        rows.push_back({"--", "the folder and names that follow may begin with '-'"});
    else if (TakesNames(command.operands))
        rows.push_back({"--", "the names that follow may begin with '-'"});
    // The help starts at column 14, or further right for a long label: two blanks before it and at
    // least two after. For set, "--partner PARTNER" has 17 characters and moves the column to 21;
    // for copy, "--dry-run" needs only 13, so 14 stays.
    std::size_t column = 14;
    for (const Row& row : rows)
        column = std::max(column, row.label.size() + 4);
    for (const Row& row : rows) {
        std::string line = "  " + row.label;
        // Pads only and cuts nothing, since the column is at least two wider than any line so far.
        line.resize(column, ' ');
        // Each line break in the help is followed by blanks up to the column, so the next line
        // stands under the first. A help text should therefore not end in a line break, which
        // would leave a line of blanks.
        for (const char c : row.help) {
            line += c;
            if (c == '\n')
                line.append(column, ' ');
        }
        text += line + "\n";
    }
}

}  // namespace

// Decides whether the help explains "--", so it also holds for operands that are folders, keys or
// values. It lists the exceptions, so a new kind of Operands counts as taking names until it is
// added here.
bool TakesNames(Operands operands)
{
    return operands != Operands::None && operands != Operands::OptionalCommand && operands != Operands::OptionalCount;
}

// A '-' before a digit makes an operand, so that "set NAME KEY -5" needs no "--". A lone "-" and
// an empty word are operands too, while "--" is an option word and is handled by ParseCommand. The
// cast matters because isdigit is undefined for a negative char.
bool IsOptionWord(std::string_view word)
{
    return word.size() >= 2 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

// Matches the whole word only: neither a shortened name nor the form "--partner=NAME" is found.
// Returns null when the command has no such option.
const OptionSpec* FindOption(const CommandForm& command, std::string_view name)
{
    for (const OptionSpec& option : command.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// A view of the static table, so it may be kept for as long as the program runs.
std::span<const CommandForm> Commands()
{
    return kCommands;
}

// The match is exact, letter case included, unlike that of material names. Returns null for an
// unknown name, which callers must test.
const CommandForm* FindCommand(std::string_view name)
{
    for (const CommandForm& command : kCommands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine parsed;
    // arguments[0] is the program's name and must be there. With nothing after it, next equals the
    // size of 1 and the answer is "no command given".
    std::size_t next = 1;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        // Ahead of a command these two end the parsing at once, and the words after them are not
        // looked at. The command is still null, which selects the general help.
        if (argument == "--help" || argument == "-h") {
            parsed.action = Action::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.action = Action::Version;
            return parsed;
        }
        if (argument == "-C") {
            // Steps to the folder and refuses a missing or empty one. When -C is given more than
            // once, the last folder counts.
            if (++next == arguments.size() || arguments[next].empty())
                return UsageError("-C needs a folder");
            parsed.folder = arguments[next];
            continue;
        }
        // Stricter than IsOptionWord: before the command, "-5" and "--" are refused as well, since
        // no operand can stand here. An empty word passes and is then reported as an unknown
        // command.
        if (!argument.empty() && argument[0] == '-')
            return UsageError("unknown option: " + argument);
        break;
    }
    if (next == arguments.size())
        return UsageError("no command given");

    const std::string& verb = arguments[next];
    // Answered before the table is searched. The word has no row there, so usage and help do not
    // show it, and "help __complete" is an unknown command.
    if (verb == "__complete") {
        // The bash completion's question: the words typed so far.
        parsed.action = Action::Complete;
        // Copied as typed, without looking for options, so a half-typed word such as "--dry"
        // arrives as an operand and is no usage error.
        parsed.operands.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1, arguments.end());
        return parsed;
    }
    parsed.command = FindCommand(verb);
    if (!parsed.command)
        return UsageError("unknown command: " + verb);
    return ParseCommand(std::move(parsed), arguments, next + 1);
}

std::string UsageText(const CommandForm* command)
{
    std::string text = "Usage: ";
    if (command)
        return text.append(kFolderPrefix).append(command->synopsis).append("\n");
    // "Usage: " is seven characters wide. Each round ends by writing seven blanks for the line
    // after it, so the synopses stand in one column, and the last blanks indent kOtherUsage.
    for (const CommandForm& each : kCommands) {
        text.append(kFolderPrefix).append(each.synopsis).append("\n");
        text.append("       ");
    }
    return text.append(kOtherUsage);
}

std::string HelpText(const CommandForm* command)
{
    std::string text = UsageText(command) + "\n";
    if (command) {
        text.append(command->description);
        // The same condition under which AppendOptions writes at least one row. Without options
        // and names, as for history, the text ends with the description and has no blank line
        // after it.
        if (!command->options.empty() || TakesNames(command->operands))
            text += "\n";
        AppendOptions(text, *command);
        return text;
    }
    text.append(kGeneralHelp).append("\n");
    for (const CommandForm& each : kCommands) {
        std::string line = "  " + std::string(each.name);
        // The column is ten wide with two blanks in front. "history", the longest name, fills nine
        // and leaves one blank; a name of eight letters would touch its summary, and a longer one
        // would be cut by resize.
        line.resize(10, ' ');
        text += line + std::string(each.summary) + "\n";
    }
    text.append("\n").append(kStreamsAndStatus);
    text.append("\"").append(kProgram).append(" help COMMAND\" or \"").append(kProgram);
    text.append(" COMMAND --help\" tells more.\n");
    return text;
}

}  // namespace kestrin
