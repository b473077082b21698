/*
 * Runs tables of words through the command-line parser and the completion code, and compares the
 * results with what each row expects. The parser tests go through Parse and reduce the options to
 * a short string with Flags, so that a row fits on one line. The help and man page tests take
 * their expectations from Commands(), so a command or option added there must also appear in both
 * texts. Completion gets its material names from a callback, which lets a test supply a fixed list
 * and record the folders asked for.
 */
#include "cli/CommandLine.h"
#include "cli/Completion.h"
#include "cli/YesAnswer.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kestrin {
namespace {

using Action = CommandLine::Action;
using Words = std::vector<std::string>;

// Puts a program name in front of the words, because ParseCommandLine expects the whole argument
// list. The tables can then hold just what a user types after the program.
CommandLine Parse(const Words& words)
{
    Words arguments{"kestrin-cli"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return ParseCommandLine(arguments);
}

// The flags, as the letters c(reate), d(ry run), i(ds), q(uiet), m(ake
// cell), then p=PARTNER.
std::string Flags(const CommandLine& command)
{
    // The letters come in this fixed order, whatever order the options were typed in:
    // "--create-cell --partner -x --dry-run" gives "dmp=-x". The f for force is added last, so
    // "--force --dry-run" gives "df". An option that is set by mistake shows up as an extra letter
    // and fails the row.
    std::string flags;
    flags += command.createAnswer ? "c" : "";
    flags += command.dryRun ? "d" : "";
    flags += command.withIds ? "i" : "";
    flags += command.quiet ? "q" : "";
    flags += command.createCell ? "m" : "";
    flags += command.withPartner ? "p=" + command.partner : "";
    flags += command.force ? "f" : "";
    return flags;
}

// One accepted command line and everything the parser should make of it. Rows are filled by
// position, so a new field has to go at the end or into every row.
struct ParseCase {
    Words arguments;
    Action action;
    std::string folder;
    std::string flags;
    Words operands;
    std::string command;  // the command named (for help: the one asked about)
};

TEST(ParseCommandLine, UnderstandsTheCommands)
{
    // The rows with dashes pin down where options stop. After "--" everything is an operand, so
    // "copy -- -dash --create" has two operands and no flags. A lone "-", an empty word and the
    // value "-0.5" are operands too, and --partner takes the next word even if it is "-x". Help
    // wins over a wrong operand count: "copy Wood -h" is accepted with one name. The topic of
    // "help copy" ends up in the command field, not among the operands, while the words after
    // __complete are passed on untouched, "--" included.
    const ParseCase cases[] = {
        {{"list"}, Action::List, "", "", {}, "list"},
        {{"-C", "mods/a b", "list", "--ids"}, Action::List, "mods/a b", "i", {}, "list"},
        {{"copy", "Wood", "Oak"}, Action::Copy, "", "", {"Wood", "Oak"}, "copy"},
        {{"copy", "--create", "Wood", "Oak"}, Action::Copy, "", "c", {"Wood", "Oak"}, "copy"},
        {{"copy", "Wood", "Oak", "--create", "--dry-run"}, Action::Copy, "", "cd", {"Wood", "Oak"}, "copy"},
        {{"copy", "A", "B", "C", "D", "E", "F"}, Action::Copy, "", "", {"A", "B", "C", "D", "E", "F"}, "copy"},
        {{"-C", "d", "copy", "--", "-dash", "--create"}, Action::Copy, "d", "", {"-dash", "--create"}, "copy"},
        {{"copy", "-", ""}, Action::Copy, "", "", {"-", ""}, "copy"},
        {{"show", "Sheet Metal"}, Action::Show, "", "", {"Sheet Metal"}, "show"},
        {{"show", "--", "--help"}, Action::Show, "", "", {"--help"}, "show"},
        {{"rename", "Wood", "Oak"}, Action::Rename, "", "", {"Wood", "Oak"}, "rename"},
        {{"rename", "--dry-run", "--", "Wood", "-Oak"}, Action::Rename, "", "d", {"Wood", "-Oak"}, "rename"},
        {{"delete", "Wood", "--dry-run"}, Action::Delete, "", "d", {"Wood"}, "delete"},
        {{"set", "Wood", "friction", "0.5"}, Action::Set, "", "", {"Wood", "friction", "0.5"}, "set"},
        {{"set", "Wood", "friction", "-0.5"}, Action::Set, "", "", {"Wood", "friction", "-0.5"}, "set"},
        {{"set", "--partner", "Glass", "Wood", "friction", "0.5"},
         Action::Set, "", "p=Glass", {"Wood", "friction", "0.5"}, "set"},
        {{"set", "Wood", "--create-cell", "--partner", "-x", "--dry-run", "k", "v"},
         Action::Set, "", "dmp=-x", {"Wood", "k", "v"}, "set"},
        {{"set", "Wood", "--", "--partner", "-v"}, Action::Set, "", "", {"Wood", "--partner", "-v"}, "set"},
        {{"check"}, Action::Check, "", "", {}, "check"},
        {{"diff", "../base"}, Action::Diff, "", "", {"../base"}, "diff"},
        {{"import", "b", "Wood", "Oak"}, Action::Import, "", "", {"b", "Wood", "Oak"}, "import"},
        {{"import", "--create", "--dry-run", "--", "-mods", "Wood"}, Action::Import, "", "cd", {"-mods", "Wood"}, "import"},
        {{"check", "--quiet"}, Action::Check, "", "q", {}, "check"},
        {{"history"}, Action::History, "", "", {}, "history"},
        {{"undo"}, Action::Undo, "", "", {}, "undo"},
        {{"undo", "--force", "--dry-run", "12"}, Action::Undo, "", "df", {"12"}, "undo"},
        {{"undo", "007"}, Action::Undo, "", "", {"007"}, "undo"},
        {{"--help"}, Action::Help, "", "", {}, ""},
        {{"help"}, Action::Help, "", "", {}, ""},
        {{"help", "copy"}, Action::Help, "", "", {}, "copy"},
        {{"show", "--help"}, Action::Help, "", "", {}, "show"},
        {{"copy", "Wood", "-h"}, Action::Help, "", "", {"Wood"}, "copy"},
        {{"-C", "d", "--version"}, Action::Version, "d", "", {}, ""},
        {{"__complete", "copy", "--", "W"}, Action::Complete, "", "", {"copy", "--", "W"}, ""},
    };
    for (const ParseCase& c : cases) {
        const CommandLine command = Parse(c.arguments);
        // Names the row in a failure message, since all rows share the same lines of code.
        const std::string where = ::testing::PrintToString(c.arguments);
        // The parser's own message is printed as well, which tells why a line that should pass was
        // refused.
        EXPECT_EQ(command.action, c.action) << where << " " << command.error;
        EXPECT_EQ(command.folder, c.folder) << where;
        EXPECT_EQ(Flags(command), c.flags) << where;
        EXPECT_EQ(command.operands, c.operands) << where;
        // The pointer is null when no command was named, as for a plain "--help", so it is tested
        // before the name is read and null counts as "".
        EXPECT_EQ(command.command ? std::string(command.command->name) : "", c.command) << where;
    }
}

TEST(ParseCommandLine, RefusesWhatItDoesNotUnderstand)
{
    // Several rows fail for a reason that is easy to miss. In "set --partner Wood friction 0.5"
    // the option swallows Wood, which leaves two operands where set needs three. --create-cell is
    // refused without --partner, and --partner may be given once. Copy accepts two or six names in
    // the table above, but here one and three are refused. Undo takes a number from 1 up: "0",
    // "-1", "1x" and "" fail, although "007" passes above.
    const std::vector<Words> cases = {
        {},
        {"-C"},
        {"-C", "d"},
        {"-C", "", "list"},
        {"--bogus", "list"},
        {"list", "extra"},
        {"list", "--quiet"},
        {"copy", "Wood"},
        {"copy", "Wood", "Oak", "Pine"},
        {"copy", "--force", "Wood", "Oak"},
        {"show"},
        {"show", "Wood", "Glass"},
        {"rename", "Wood"},
        {"rename", "Wood", "Oak", "Pine"},
        {"rename", "--create", "Wood", "Oak"},
        {"delete"},
        {"delete", "Wood", "Glass"},
        {"set", "Wood", "friction"},
        {"history", "1"},
        {"undo", "0"},
        {"undo", "1", "2"},
        {"undo", "-1"},
        {"undo", "1x"},
        {"undo", ""},
        {"set", "Wood", "friction", "0.5", "extra"},
        {"set", "--quiet", "Wood", "friction", "0.5"},
        {"set", "Wood", "friction", "0.5", "--partner"},
        {"set", "--partner", "Wood", "friction", "0.5"},
        {"set", "--partner", "A", "--partner", "B", "Wood", "friction", "0.5"},
        {"set", "--create-cell", "Wood", "friction", "0.5"},
        {"check", "Wood"},
        {"diff"},
        {"diff", "a", "b"},
        {"diff", "--create", "b"},
        {"import", "b"},
        {"import", "b", "Wood", "Oak", "Pine"},
        {"import", "--partner", "x", "b", "Wood"},
        {"help", "move"},
        {"help", "copy", "show"},
        {"move", "Wood", "Oak"},
    };
    for (const Words& c : cases) {
        const CommandLine command = Parse(c);
        EXPECT_EQ(command.action, Action::UsageError) << ::testing::PrintToString(c);
        // A refusal without a message would leave the user with no reason, so the text must not be
        // empty. Its wording is left open here.
        EXPECT_FALSE(command.error.empty());
    }
}

TEST(IsYesAnswer, TakesYOrYesInAnyCaseAndNothingElse)
{
    // Blanks, tabs and the line end around the word are ignored, and the line end may be missing
    // altogether, as in "Y".
    for (const char* yes : {"y\n", "Y", "yes\n", "YeS\r\n", "  y \t\n", "\tYES  "})
        EXPECT_TRUE(IsYesAnswer(yes)) << ::testing::PrintToString(yes);
    // An empty answer counts as no, so just pressing Enter does not confirm. "ye" and "yess" show
    // that neither a beginning of the word nor a longer word is enough.
    for (const char* no : {"", "\n", "  \n", "n\n", "yx\n", "yess", "y es", "ye", "yes!", "no", "Yes please"})
        EXPECT_FALSE(IsYesAnswer(no)) << ::testing::PrintToString(no);
}

TEST(HelpText, DescribesEveryCommandAndOption)
{
    const std::string general = HelpText();
    for (const CommandForm& command : Commands()) {
        // The line end is part of the searched text, so a synopsis that is cut short or continued
        // on the same line does not match.
        EXPECT_NE(general.find("kestrin-cli [-C DIR] " + std::string(command.synopsis) + "\n"), std::string::npos)
            << command.name;
        const std::string own = HelpText(&command);
        EXPECT_TRUE(own.starts_with("Usage: kestrin-cli [-C DIR] " + std::string(command.synopsis) + "\n"));
        // The option must start a line of its own, indented by two blanks and followed by a blank.
        // Being mentioned in the synopsis is therefore not enough.
        for (const OptionSpec& option : command.options)
            EXPECT_NE(own.find("\n  " + std::string(option.name) + " "), std::string::npos) << option.name;
    }
}

// The man page is written by hand; it must name what the parser knows.
TEST(ManPage, NamesEveryCommandAndOption)
{
    std::ifstream in(KESTRIN_MAN_PAGE);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A page that cannot be opened also reads as an empty string. Stopping here gives one clear
    // failure instead of one for each name.
    ASSERT_FALSE(page.empty());
    // Gives the word as the page's source has it, in bold and with escaped hyphens: "--dry-run"
    // becomes "\fB\-\-dry\-run\fR". Because the closing "\fR" belongs to the searched text,
    // "--create" is not found inside "--create-cell".
    const auto roff = [](std::string_view word) {
        std::string bold = "\\fB";
        for (const char c : word)
            bold += c == '-' ? "\\-" : std::string(1, c);
        return bold + "\\fR";
    };
    for (const CommandForm& command : Commands()) {
        EXPECT_NE(page.find(roff(command.name)), std::string::npos) << command.name;
        for (const OptionSpec& option : command.options)
            EXPECT_NE(page.find(roff(option.name)), std::string::npos) << option.name;
    }
}

// Completion against a define file whose names are these, in list order.
const Words kNames = {"Concrete", "Sheet Metal", "sheet metal", "Sheet Metal", "Wood"};

// One state of the typed line and the candidates for its last word. An empty last word means that
// the cursor stands after a blank with nothing typed yet.
struct CompletionCase {
    Words words;  // after kestrin-cli; the last is the one being completed
    Words candidates;
};

TEST(CompletionCandidates, FollowTheCommandTable)
{
    std::vector<std::string> folders;
    // Notes each folder whose names are wanted, so that the checks at the end can tell where the
    // names were looked up.
    const NameSource names = [&folders](const std::string& folder) {
        folders.push_back(folder);
        return kNames;
    };
    // Names match without regard to case and keep their list order, and the repeated "Sheet Metal"
    // is offered once: "sh" gives "Sheet Metal" and "sheet metal". Nothing is offered where the
    // user has to invent the word, as for the new name in rename, or where the operands are
    // complete. "--" is offered for copy, set and import but not for list or undo. After "--" a
    // dash no longer brings up options.
    const CompletionCase cases[] = {
        {{""}, {"list", "show", "copy", "rename", "delete", "set", "check", "diff", "import", "history", "undo", "help"}},
        {{"d"}, {"delete", "diff"}},
        {{"c"}, {"copy", "check"}},
        {{"de"}, {"delete"}},
        {{"-"}, {"-C", "--help", "--version"}},
        {{"-C", ""}, {}},
        {{"-C", "mods", "sh"}, {"show"}},
        {{"list", "-"}, {"--ids", "--help"}},
        {{"copy", "--"}, {"--create", "--dry-run", "--help", "--"}},
        {{"copy", "--create", "sh"}, {"Sheet Metal", "sheet metal"}},
        {{"copy", "Wood", "Sheet Metal", ""}, {"Concrete", "Sheet Metal", "sheet metal", "Wood"}},
        {{"copy", "--", "-"}, {}},
        {{"show", "W"}, {"Wood"}},
        {{"show", "Wood", ""}, {}},
        {{"rename", "w"}, {"Wood"}},
        {{"rename", "Wood", ""}, {}},
        {{"delete", "--dry-run", "C"}, {"Concrete"}},
        {{"set", "-"}, {"--partner", "--create-cell", "--dry-run", "--help", "--"}},
        {{"set", "--partner", "W"}, {"Wood"}},
        {{"set", "--partner", "Wood", "--create-cell", "C"}, {"Concrete"}},
        {{"set", "--partner", "Wood", "Concrete", ""}, {}},
        {{"set", "Wood", "friction", ""}, {}},
        {{"check", ""}, {}},
        {{"help", "l"}, {"list"}},
        {{"import", "--dry-run", "base", "W"}, {"Wood"}},
        {{"import", "base", "Wood", "C"}, {"Concrete"}},
        {{"import", "base", "Wood", "Oak", ""}, {}},
        {{"import", "-"}, {"--create", "--dry-run", "--help", "--"}},
        {{"diff", "base", ""}, {}},
        {{"undo", "-"}, {"--dry-run", "--force", "--help"}},
        {{"undo", "W"}, {}},
        {{"bogus", ""}, {}},
    };
    for (const CompletionCase& c : cases)
        EXPECT_EQ(CompletionCandidates(c.words, names), c.candidates) << ::testing::PrintToString(c.words);
    // The rows above have filled the record too, so it is emptied before the lookups that count.
    folders.clear();
    // The candidates are ignored here; what matters is that -C reaches the name source as typed,
    // in a single lookup.
    CompletionCandidates({"-C", "my mods", "show", ""}, names);
    EXPECT_EQ(folders, Words{"my mods"});
    // import's SOURCE names OTHER's materials, its DESTINATION this folder's.
    folders.clear();
    // "base" is expected just as typed, not joined to the folder given with -C. The "--" in front
    // of it must not be counted as an operand.
    CompletionCandidates({"-C", "my mods", "import", "--", "base", ""}, names);
    CompletionCandidates({"-C", "my mods", "import", "base", "Wood", ""}, names);
    // The inner parentheses keep the macro from splitting its arguments at the comma in the
    // braces.
    EXPECT_EQ(folders, (Words{"base", "my mods"}));
}

TEST(CompletionCandidates, OfferFoldersForTheOtherFolder)
{
    const test::TemporaryFolder scratch;
    for (const char* folder : {"mods a", "mods b", ".hidden", "other"})
        std::filesystem::create_directory(scratch.path() / folder);
    // A plain file that begins like the two folders shows that files are left out.
    test::WriteFile(scratch.path() / "mods file", "");
    // The closing slash makes the part after it the name being completed, so "top" alone asks for
    // everything in the folder.
    const std::string top = scratch.path().string() + "/";
    // With no material names to offer, whatever comes back must be a folder.
    const NameSource noNames = [](const std::string&) { return Words{}; };
    // Candidates repeat the whole typed path and end in a slash, so the user can go on into the
    // folder.
    EXPECT_EQ(CompletionCandidates({"diff", top + "mo"}, noNames), (Words{top + "mods a/", top + "mods b/"}));
    // Hidden folders stay out until the typed name itself begins with a dot, as in the last check.
    // The option before the path does not shift which operand is being completed.
    EXPECT_EQ(CompletionCandidates({"import", "--create", top}, noNames),
              (Words{top + "mods a/", top + "mods b/", top + "other/"}));
    EXPECT_EQ(CompletionCandidates({"diff", top + "."}, noNames), (Words{top + ".hidden/"}));
}

}  // namespace
}  // namespace kestrin
