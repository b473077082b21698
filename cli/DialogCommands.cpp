#include "cli/DialogCommands.h"

#include "cli/ConsoleWindow.h"
#include "cli/MaterialDescription.h"
#include "cli/PlatformText.h"
#include "cli/TableCommand.h"
#include "script/Diagnostics.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/SortedInsert.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

// Without --create the question is asked on the terminal, and answered No
// when nobody is there to answer it.
MessageResult AnswerQuestion(bool createAnswer)
{
    if (createAnswer)
        return MessageResult::Yes;
    if (!InputIsTerminal())
        return MessageResult::No;
    std::fputs("[y/N] ", stderr);
    std::fflush(stderr);
    char reply[16] = {};
    if (!std::fgets(reply, sizeof reply, stdin))
        return MessageResult::No;
    return reply[0] == 'y' || reply[0] == 'Y' ? MessageResult::Yes : MessageResult::No;
}

// `list --ids`: "ID<TAB>NAME" lines in the order the dialog lists the names.
std::string ListWithIds(const MaterialDatabase& database)
{
    struct Listed {
        std::string_view name;
        std::int32_t id;
    };
    std::vector<Listed> listed;
    for (const Material& material : database.materials) {
        if (const std::optional<std::string_view> name = material.properties.GetValue("name"))
            listed.push_back({*name, material.id});
    }
    SortAsInserted(listed, [](const Listed& item) { return item.name; });
    std::string out;
    for (const Listed& item : listed)
        out.append(std::to_string(item.id)).append("\t").append(item.name).append("\n");
    return out;
}

// Runs the copies of SOURCE DESTINATION pairs in order on the dialog's
// table, as the dialog would run them one after the other; false after the
// first that fails, which a run of several pairs names.
bool CopyPairs(ConsoleWindow& window, CMaterialCopyDlg& dialog, const std::vector<std::string>& operands,
               const std::vector<std::optional<std::string>>& names)
{
    const std::size_t pairs = names.size() / 2;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        window.EnterText(ComboBox::Source, names[2 * pair]);
        window.EnterText(ComboBox::Destination, names[2 * pair + 1]);
        if (dialog.CopyInMemory())
            continue;
        if (pairs > 1) {
            const auto shown = [&](std::size_t i) { return names[i].value_or(operands[i]); };
            std::fflush(stdout);
            WriteText(stderr, "kestrin-cli: copy " + std::to_string(pair + 1) + " of " + std::to_string(pairs) +
                                  " failed (" + shown(2 * pair) + " onto " + shown(2 * pair + 1) +
                                  "); nothing was written.\n");
        }
        return false;
    }
    return true;
}

}  // namespace

int RunList(const CommandLine& command)
{
    ConsoleWindow window(nullptr);
    std::string listing;
    window.SetCommand([&](CMaterialCopyDlg& dialog) {
        if (command.withIds)
            return void(listing = ListWithIds(dialog.database()));
        for (const std::string& name : window.listedNames())
            listing.append(name).append("\n");
    });
    RunDialog(window);
    if (window.loadFailed())
        return kExitFailure;
    WriteText(stdout, listing);
    return kExitSuccess;
}

int RunShow(const CommandLine& command)
{
    // Only the material goes to standard output; the loaders' lines matter
    // only when a load fails.
    std::string diagnostics;
    DiagnosticSink previous = SetDiagnosticSink([&diagnostics](std::string_view text) { diagnostics.append(text); });
    ConsoleWindow window(nullptr);
    std::string description;
    window.SetCommand([&](CMaterialCopyDlg& dialog) {
        const std::optional<std::string> name = NameArgument(window, command.operands[0], texts::kNoSource);
        if (!name)
            return;
        if (const Material* material = FindNamedMaterial(window, dialog.database(), *name))
            description = DescribeMaterial(dialog.database(), *material);
    });
    RunDialog(window);
    SetDiagnosticSink(std::move(previous));
    if (window.loadFailed())
        WriteText(stderr, diagnostics);
    WriteText(stdout, description);
    return description.empty() ? kExitFailure : kExitSuccess;
}

int RunCopy(const CommandLine& command)
{
    ConsoleWindow window([&command](const std::string&) { return AnswerQuestion(command.createAnswer); });
    std::vector<std::optional<std::string>> names;
    for (const std::string& operand : command.operands)
        names.push_back(NameFromArgument(operand));
    bool succeeded = false;
    window.SetCommand([&](CMaterialCopyDlg& dialog) {
        const std::optional<MaterialDatabase> before =
            command.dryRun ? std::optional(dialog.database()) : std::nullopt;
        if (!CopyPairs(window, dialog, command.operands, names))
            return;
        ChangeNotes notes;
        for (std::size_t pair = 1; pair < names.size(); pair += 2)
            notes.destinations.push_back(dialog.database().FindMaterialByName(*names[pair]));
        succeeded = SaveOrSummarize(dialog, before, notes, texts::kCopySucceeded);
    });
    RunDialog(window);
    return succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace kestrin
