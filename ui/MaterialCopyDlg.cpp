/*
 * Turns window events into loads, copies and saves on the open folder, and reports back through
 * the attached window. A backend attaches its window, calls OnInitDialog, then passes each command
 * to OnCommand; both run their work inside Guarded. A copy first changes the table in memory and
 * is saved only if that succeeded, and the lists are refilled only after a successful save.
 */
#include "ui/MaterialCopyDlg.h"

#include "faces/MaterialNames.h"
#include "faces/OutcomeTexts.h"
#include "model/format/Quoted.h"
#include "ui/DialogProgram.h"
#include "ui/DialogTexts.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace kestrin {

CMaterialCopyDlg::CMaterialCopyDlg(std::filesystem::path folder, HistorySettings history, FileSystem& files)
    : Face("kestrin"), openFolder_(std::move(folder), {}, files)
{
    ListenTo(openFolder_, std::move(history), DialogProgramName());
}

template <typename Step>
void CMaterialCopyDlg::Guarded(Step step)
{
    // A step that returns normally leaves at once; after either handler, control reaches OnCancel
    // below, so the box is shown before the dialog ends.
    try {
        step();
        return;
    } catch (const std::bad_alloc&) {
        ShowError(texts::kOutOfMemory);
    } catch (const std::exception& fault) {
        ShowError(FormatText(texts::kUnexpectedFaultFormat, "%s", fault.what()));
    }
    OnCancel();
}

bool CMaterialCopyDlg::OnInitDialog()
{
    Guarded([this] { LoadAndList(); });
    return true;
}

bool CMaterialCopyDlg::LoadAndList()
{
    if (!Load(openFolder_, true)) {
        // A failed load ends the dialog with kIdOk, while a fault caught by Guarded ends it with
        // kIdCancel.
        OnOK();
        return false;
    }
    RefreshMaterialLists();
    return true;
}

void CMaterialCopyDlg::RefreshMaterialLists()
{
    // AddComboString only adds, so without the reset a refresh after a save would list each name
    // twice.
    window_->ResetCombo(ComboBox::Source);
    window_->ResetCombo(ComboBox::Destination);
    const MaterialDatabase& table = openFolder_.table();
    // In table order: the window's lists sort as they insert, a Win32 combo
    // box by the system's own comparison.
    for (const NamedMaterial& material : NamedMaterials(table)) {
        const std::string name(material.name);
        window_->AddComboString(ComboBox::Source, name);
        window_->AddComboString(ComboBox::Destination, name);
    }
    window_->SetStatusText(FormatText(texts::kStatusFormat, "%d", std::to_string(table.Materials().size())));
}

void CMaterialCopyDlg::OnPerformCopy()
{
    if (CopyNamedMaterials())
        SaveCopy();
}

bool CMaterialCopyDlg::CopyNamedMaterials()
{
    const std::optional<std::string> source = window_->GetComboText(ComboBox::Source, kLineLengthLimit);
    const std::optional<std::string> destination = window_->GetComboText(ComboBox::Destination, kLineLengthLimit);
    // Quoting needs both texts, so an unreadable field leaves the operation undescribed; Copy
    // still gets the empty optional and decides what follows.
    if (source && destination)
        openFolder_.DescribeOperation("copy " + Quoted(*source) + " -> " + Quoted(*destination));
    return Copy(openFolder_, source, destination);
}

void CMaterialCopyDlg::SaveCopy()
{
    // A new destination name appears in the lists only here, once it has been saved.
    if (Save(openFolder_, texts::kCopySucceeded))
        RefreshMaterialLists();
}

void CMaterialCopyDlg::OnCommand(int id)
{
    Guarded([this, id] { DispatchCommand(id); });
}

void CMaterialCopyDlg::DispatchCommand(int id)
{
    switch (id) {
    case kIdOk:
        break;  // Enter never closes the dialog
    case kIdCancel:
        OnCancel();
        break;
    case kIdPerformCopy:
        OnPerformCopy();
        break;
    default:
        break;
    }
}

void CMaterialCopyDlg::OnOK()
{
    window_->EndDialog(kIdOk);
}

void CMaterialCopyDlg::OnCancel()
{
    window_->EndDialog(kIdCancel);
}

MessageResult CMaterialCopyDlg::ShowBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                        MessageButtons buttons)
{
    return window_->ShowMessageBox(text, caption, icon, buttons);
}

void CMaterialCopyDlg::WriteError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace kestrin
