/*
 * Holds the steps that table commands chain together: start the dialog on a console window, turn
 * an argument into a name, find its material, then save or summarize. A step that fails shows its
 * box and returns false, nullopt or nullptr, so the caller only has to stop.
 */
#include "cli/TableCommand.h"

#include "cli/PlatformText.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyApp.h"
#include "ui/NameRefusal.h"

#include <cstdio>

namespace kestrin {

void RunDialog(ConsoleWindow& window)
{
    CMaterialCopyApp().InitInstance(window);
}

bool ShowError(ConsoleWindow& window, const std::string& text)
{
    window.ShowMessageBox(text, texts::kErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return false;
}

std::optional<std::string> NameArgument(ConsoleWindow& window, const std::string& argument, const char* emptyText)
{
    std::optional<std::string> name = NameFromArgument(argument);
    // The conversion is tested first because the later checks read the name. A null refusal means
    // that the name is accepted.
    const char* refusal = !name ? texts::kUnstorableName : name->empty() ? emptyText : StorableNameRefusal(*name);
    if (!refusal)
        return name;
    ShowError(window, refusal);
    return std::nullopt;
}

Material* FindNamedMaterial(ConsoleWindow& window, MaterialDatabase& table, const std::string& name)
{
    Material* material = table.FindMaterialByName(name);
    if (!material)
        ShowError(window, "ERROR! No material is named \"" + name + "\".\n");
    return material;
}

bool SaveOrSummarize(CMaterialCopyDlg& dialog, const std::optional<MaterialDatabase>& before,
                     const ChangeNotes& notes, const std::string& successText)
{
    const std::size_t droppedLines = dialog.database().LinesASaveDrops();
    // A dry run returns here, before SaveTable, so the change stays in memory.
    if (before) {
        WriteText(stdout, SummarizeChanges(*before, dialog.database(), notes, droppedLines));
        return true;
    }
    if (droppedLines > 0) {
        // Flushed so that the warning follows earlier output when both streams share one terminal.
        std::fflush(stdout);
        WriteText(stderr, "kestrin-cli: this save drops " + std::to_string(droppedLines) +
                              (droppedLines == 1 ? " line" : " lines") +
                              " of the files (comments, cells of missing materials, ...); "
                              "\"kestrin-cli check\" lists them.\n");
    }
    dialog.SaveTable(successText);
    // The result of the save is read back from the dialog.
    return dialog.LastCopySucceeded();
}

}  // namespace kestrin
