#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using Action = CommandLine::Action;

struct ParseCase {
    std::vector<std::string> arguments;
    Action action;
    std::string folder;
    bool create;
    std::string source;
    std::string destination;
};

TEST(ParseCommandLine, UnderstandsTheCommands)
{
    const ParseCase cases[] = {
        {{"list"}, Action::List, "", false, "", ""},
        {{"-C", "mods/a b", "list"}, Action::List, "mods/a b", false, "", ""},
        {{"copy", "Wood", "Oak"}, Action::Copy, "", false, "Wood", "Oak"},
        {{"copy", "--create", "Wood", "Oak"}, Action::Copy, "", true, "Wood", "Oak"},
        {{"copy", "Wood", "Oak", "--create"}, Action::Copy, "", true, "Wood", "Oak"},
        {{"-C", "d", "copy", "--", "-dash", "--create"}, Action::Copy, "d", false, "-dash", "--create"},
        {{"copy", "-", ""}, Action::Copy, "", false, "-", ""},
        {{"--help"}, Action::Help, "", false, "", ""},
        {{"-C", "d", "--version"}, Action::Version, "d", false, "", ""},
    };
    for (const ParseCase& c : cases) {
        std::vector<std::string> arguments{"kestrin-cli"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine command = ParseCommandLine(arguments);
        const std::string where = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.action, c.action) << where << " " << command.error;
        EXPECT_EQ(command.folder, c.folder) << where;
        EXPECT_EQ(command.createAnswer, c.create) << where;
        EXPECT_EQ(command.source, c.source) << where;
        EXPECT_EQ(command.destination, c.destination) << where;
    }
}

TEST(ParseCommandLine, RefusesWhatItDoesNotUnderstand)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-C"},
        {"-C", "d"},
        {"--bogus", "list"},
        {"list", "extra"},
        {"copy", "Wood"},
        {"copy", "Wood", "Oak", "Pine"},
        {"copy", "--force", "Wood", "Oak"},
        {"move", "Wood", "Oak"},
    };
    for (const std::vector<std::string>& c : cases) {
        std::vector<std::string> arguments{"kestrin-cli"};
        arguments.insert(arguments.end(), c.begin(), c.end());
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_EQ(command.action, Action::UsageError) << ::testing::PrintToString(c);
        EXPECT_FALSE(command.error.empty());
    }
}

}  // namespace
}  // namespace kestrin
