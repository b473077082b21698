#include "cli/Completion.h"

#include "cli/CommandLine.h"
#include "cli/PlatformText.h"
#include "model/CaseFold.h"
#include "model/OpenFolder.h"
#include "ui/SortedInsert.h"
#include "ui/StartFolder.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace kestrin {

namespace {

void AddMatching(std::vector<std::string>& candidates, std::string_view candidate, std::string_view typed)
{
    if (candidate.starts_with(typed))
        candidates.emplace_back(candidate);
}

// Whether the command's operand at `index` is the name of a material.
bool NameAt(Operands operands, std::size_t index)
{
    return operands == Operands::NamePairs || (TakesNames(operands) && index == 0);
}

std::vector<std::string> CommandNames(std::string_view typed)
{
    std::vector<std::string> candidates;
    for (const CommandForm& command : Commands())
        AddMatching(candidates, command.name, typed);
    return candidates;
}

}  // namespace

std::vector<std::string> CompletionCandidates(const std::vector<std::string>& words, const NameSource& names)
{
    const std::string typed = words.empty() ? std::string() : words.back();
    const std::size_t complete = words.empty() ? 0 : words.size() - 1;
    std::string folder;
    const CommandForm* command = nullptr;
    bool optionsEnded = false;
    bool optionArgument = false;  // the word typed is an option's argument (a name)
    std::size_t operands = 0;
    for (std::size_t i = 0; i < complete; ++i) {
        const std::string& word = words[i];
        if (command) {
            const OptionSpec* option = optionsEnded ? nullptr : FindOption(*command, word);
            if (!optionsEnded && word == "--")
                optionsEnded = true;
            else if (option && option->argument)
                optionArgument = ++i == complete;
            else if (optionsEnded || !IsOptionWord(word))
                ++operands;
        } else if (word == "-C") {
            if (++i == complete)
                return {};  // the folder itself: the shell completes it
            folder = words[i];
        } else if (!IsOptionWord(word)) {
            command = FindCommand(word);
            if (!command)
                return {};
        }
    }

    std::vector<std::string> candidates;
    if (!command) {
        if (!IsOptionWord(typed) && typed != "-")
            return CommandNames(typed);
        for (const std::string_view option : {"-C", "--help", "--version"})
            AddMatching(candidates, option, typed);
        return candidates;
    }
    if (!optionArgument && !optionsEnded && typed.starts_with("-")) {
        for (const OptionSpec& option : command->options)
            AddMatching(candidates, option.name, typed);
        AddMatching(candidates, "--help", typed);
        if (TakesNames(command->operands))
            AddMatching(candidates, "--", typed);
        return candidates;
    }
    if (command->operands == Operands::OptionalCommand && operands == 0)
        return CommandNames(typed);
    if (!optionArgument && !NameAt(command->operands, operands))
        return {};
    // A name that two materials hold is offered once.
    std::unordered_set<std::string> offered;
    for (std::string& name : names(folder)) {
        if (StartsWithNoCase(name, typed) && offered.insert(name).second)
            candidates.push_back(std::move(name));
    }
    return candidates;
}

std::vector<std::string> DefinedNames(const std::string& folder)
{
    OpenFolder open(folder.empty() ? std::filesystem::path(".") : SystemPath(folder), [](std::string_view) {});
    open.LoadDefinitions();
    std::vector<std::string> names;
    for (const Material& material : open.table().materials) {
        if (const std::optional<std::string_view> name = material.properties.GetValue("name"))
            names.emplace_back(*name);
    }
    SortAsInserted(names);
    return names;
}

}  // namespace kestrin
