#include "ui/MaterialCopyDlg.h"

#include "model/format/Quoted.h"
#include "ui/DialogProgram.h"
#include "ui/DialogTexts.h"
#include "ui/OutcomeTexts.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace kestrin {

CMaterialCopyDlg::CMaterialCopyDlg(std::filesystem::path folder, HistorySettings history, FileSystem& files)
    : m_database(std::move(folder), {}, files)
{
    m_database.OnLockWait([] { PrintProgramLine(kLockWaitLine); });
    m_database.DescribeSaves(std::move(history), DialogProgramName(),
                             [](const std::string& reason) { PrintProgramLine(NoHistoryLine(reason)); });
}

template <typename Step>
void CMaterialCopyDlg::Guarded(Step step)
{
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
    if (const std::optional<std::string> line = PendingSaveLine(m_database.FinishPendingSave()))
        PrintProgramLine(*line);
    m_database.RemoveSaveLeftovers();
    if (const Outcome loaded = m_database.Load(); !loaded.done()) {
        ShowOutcome(loaded);
        OnOK();
        return false;
    }
    RefreshMaterialLists();
    return true;
}

void CMaterialCopyDlg::RefreshMaterialLists()
{
    m_window->ResetCombo(ComboBox::Source);
    m_window->ResetCombo(ComboBox::Destination);
    const MaterialDatabase& table = m_database.table();
    for (const Material& material : table.materials) {
        if (const std::optional<std::string_view> found = material.Name()) {
            const std::string name(*found);
            m_window->AddComboString(ComboBox::Source, name);
            m_window->AddComboString(ComboBox::Destination, name);
        }
    }
    m_window->SetStatusText(FormatText(texts::kStatusFormat, "%d", std::to_string(table.materials.size())));
}

void CMaterialCopyDlg::OnPerformCopy()
{
    if (CopyNamedMaterials())
        SaveCopy();
}

bool CMaterialCopyDlg::CopyNamedMaterials()
{
    const std::optional<std::string> source = m_window->GetComboText(ComboBox::Source, kNameTextLimit);
    const std::optional<std::string> destination = m_window->GetComboText(ComboBox::Destination, kNameTextLimit);
    if (!source || !destination)
        return ShowError(texts::kUnstorableName);

    m_database.DescribeOperation("copy " + Quoted(*source) + " -> " + Quoted(*destination));
    const Outcome copied = m_database.Copy(*source, *destination, [this](std::string_view missing) {
        return ConfirmCreate(std::string(missing));
    });
    return copied.done() || ShowOutcome(copied);
}

void CMaterialCopyDlg::SaveCopy()
{
    if (const Outcome saved = m_database.Save(); !saved.done()) {
        ShowOutcome(saved);
        if (const std::optional<std::string> reason = FailureReasonLine(saved))
            PrintProgramLine(*reason);
        return;
    }
    m_window->ShowMessageBox(texts::kCopySucceeded, texts::kSuccessCaption, MessageIcon::Information,
                             MessageButtons::Ok);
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
    m_window->EndDialog(kIdOk);
}

void CMaterialCopyDlg::OnCancel()
{
    m_window->EndDialog(kIdCancel);
}

bool CMaterialCopyDlg::ShowError(const std::string& text)
{
    m_window->ShowMessageBox(text, texts::kErrorCaption, MessageIcon::Error, MessageButtons::Ok);
    return false;
}

bool CMaterialCopyDlg::ShowOutcome(const Outcome& outcome)
{
    if (const std::optional<std::string> text = DialogErrorText(outcome))
        ShowError(*text);
    return false;
}

void CMaterialCopyDlg::PrintProgramLine(const std::string& line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "kestrin: %s\n", line.c_str());
    std::fflush(stderr);
}

bool CMaterialCopyDlg::ConfirmCreate(const std::string& destination)
{
    const std::string question = FormatText(texts::kCreateQuestionFormat, "%s", destination);
    return m_window->ShowMessageBox(question, texts::kQuestionCaption, MessageIcon::Question,
                                    MessageButtons::YesNo) == MessageResult::Yes;
}

}  // namespace kestrin
