/*
 * Works out what can be offered for the last, unfinished word of a command line. One pass over the
 * finished words finds the folder, the command, the number of operands so far and whether options
 * have ended; that state then selects a single source of candidates: command names, options,
 * folders or material names. Material names come through the function passed in, a role that
 * DefinedNames fits. Where nothing suits the position, the list is empty.
 */
#include "cli/Completion.h"

#include "cli/CommandLine.h"
#include "faces/MaterialNames.h"
#include "faces/SystemPath.h"
#include "model/OpenFolder.h"
#include "model/table/CaseFold.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace kestrin {

namespace {

// Case counts here, unlike for material names, and an empty typed word matches every candidate.
void AddMatching(std::vector<std::string>& candidates, std::string_view candidate, std::string_view typed)
{
    if (candidate.starts_with(typed))
        candidates.emplace_back(candidate);
}

// Whether the command's operand at `index` is the name of a material.
bool NameAt(Operands operands, std::size_t index)
{
    switch (operands) {
    case Operands::NamePairs:
        return true;
    case Operands::Folder:
        return false;
    // Place 0 is the other folder, 1 the source and 2 the destination.
    case Operands::FolderAndNames:
        return index == 1 || index == 2;
    // Only the first place is completed in the remaining forms, so the new name of a rename and
    // the key and value of a set get no candidates.
    default:
        return TakesNames(operands) && index == 0;
    }
}

// Whether the command's operand at `index` is a folder (diff's and import's OTHER).
bool FolderAt(Operands operands, std::size_t index)
{
    return (operands == Operands::Folder || operands == Operands::FolderAndNames) && index == 0;
}

// The folders whose path begins with `typed`, each with a slash at its end
// so that the next part can follow; hidden ones only when asked for.
std::vector<std::string> FolderNames(const std::string& typed)
{
    // "src/lib/ma" splits into the head "src/lib/" and the rest "ma"; a bare "ma" has an empty
    // head and searches the working directory.
    const std::size_t slash = typed.rfind('/');
    const std::string head = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
    const std::string rest = typed.substr(head.size());
    std::vector<std::string> candidates;
    // With an error code, a folder that is missing or unreadable ends the loop instead of
    // throwing, and what was found so far is returned.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(head.empty() ? std::filesystem::path(".") : SystemPath(head), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        const std::string name = entry->path().filename().string();
        if (entry->is_directory(ignored) && name.starts_with(rest) && (rest.starts_with('.') || !name.starts_with('.')))
            candidates.push_back(head + name + "/");
    }
    // Directory iteration has no specified order.
    std::sort(candidates.begin(), candidates.end());
    return candidates;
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
    std::string firstOperand;  // a command's OTHER folder, whose names come next
    for (std::size_t i = 0; i < complete; ++i) {
        const std::string& word = words[i];
        if (command) {
            // An option's argument is stepped over so that it does not count as an operand. For
            // "set --partner Ro", complete is 2 and the step takes i from 1 to 2, so the word
            // being typed is the argument and optionArgument stays true.
            const OptionSpec* option = optionsEnded ? nullptr : FindOption(*command, word);
            // Only the first "--" ends the options; a second one counts as an operand.
            if (!optionsEnded && word == "--")
                optionsEnded = true;
            else if (option && option->argument)
                optionArgument = ++i == complete;
            else if (optionsEnded || !IsOptionWord(word))
                firstOperand = operands++ == 0 ? word : firstOperand;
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
        // A lone "-" is no option word yet but may become one, so it gets the options rather than
        // the command names.
        if (!IsOptionWord(typed) && typed != "-")
            return CommandNames(typed);
        for (const std::string_view option : {"-C", "--help", "--version"})
            AddMatching(candidates, option, typed);
        return candidates;
    }
    // After "--", or as an option's argument, a word with a leading dash is completed as an
    // operand or name instead.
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
    if (!optionArgument && FolderAt(command->operands, operands))
        return FolderNames(typed);
    if (!optionArgument && !NameAt(command->operands, operands))
        return {};
    // In "import ../other Ro" one operand is finished, so names come from "../other"; with two
    // finished, they come from the command's own folder again.
    const bool otherNames = command->operands == Operands::FolderAndNames && operands == 1;
    // A name that two materials hold is offered once.
    std::unordered_set<std::string> offered;
    for (std::string& name : names(otherNames ? firstOperand : folder)) {
        // The set stores its own copy before the name is moved out. It compares exactly, so names
        // that differ only in case are both offered.
        if (StartsWithNoCase(name, typed) && offered.insert(name).second)
            candidates.push_back(std::move(name));
    }
    return candidates;
}

std::vector<std::string> DefinedNames(const std::string& folder)
{
    // The empty callback discards the loaders' lines, which would otherwise have no place among
    // the candidates.
    OpenFolder open(SystemPath(folder), [](std::string_view) {});
    open.LoadDefinitions();
    std::vector<std::string> names;
    for (const NamedMaterial& material : ListedMaterials(open.table()))
        names.emplace_back(material.name);
    return names;
}

}  // namespace kestrin
