#include "ui/MaterialCopyDlg.h"

#include "model/CaseFold.h"
#include "model/MaterialFilesSave.h"
#include "ui/DialogTexts.h"
#include "ui/NameRefusal.h"

#include <optional>
#include <string>

namespace kestrin {

namespace {

// GetWindowText's limit: at most 499 bytes of each name are used.
constexpr std::size_t kNameTextLimit = 500;

// Fills the one conversion (%s or %d) of a message format.
std::string FormatText(const char* format, const char* conversion, const std::string& argument)
{
    std::string text = format;
    text.replace(text.find(conversion), 2, argument);
    return text;
}

}  // namespace

bool CMaterialCopyDlg::OnInitDialog()
{
    RemoveSaveLeftovers();
    if (m_database.LoadDefinitions(kDefineFileName, &m_defineFingerprint) == -1) {
        ShowError(texts::kLoadDefineFailed);
        OnOK();
        return true;
    }
    if (m_database.LoadSettings(kSettingsFileName, &m_settingsFingerprint) == -1) {
        ShowError(texts::kLoadSettingsFailed);
        OnOK();
        return true;
    }
    RefreshMaterialLists();
    return true;
}

void CMaterialCopyDlg::RefreshMaterialLists()
{
    m_window->ResetCombo(ComboBox::Source);
    m_window->ResetCombo(ComboBox::Destination);
    for (const Material& material : m_database.materials) {
        if (const std::optional<std::string_view> found = material.properties.GetValue("name")) {
            const std::string name(*found);
            m_window->AddComboString(ComboBox::Source, name);
            m_window->AddComboString(ComboBox::Destination, name);
        }
    }
    m_window->SetStatusText(FormatText(texts::kStatusFormat, "%d", std::to_string(m_database.materials.size())));
}

void CMaterialCopyDlg::OnPerformCopy()
{
    if (CopyInMemory())
        SaveCopy();
}

bool CMaterialCopyDlg::CopyInMemory()
{
    m_lastCopySucceeded = false;
    const std::optional<std::string> sourceText = m_window->GetComboText(ComboBox::Source, kNameTextLimit);
    const std::optional<std::string> destinationText = m_window->GetComboText(ComboBox::Destination, kNameTextLimit);
    if (!sourceText || !destinationText)
        return ShowError(texts::kUnstorableName);
    const std::string& source = *sourceText;
    const std::string& destination = *destinationText;

    if (source.empty())
        return ShowError(texts::kNoSource);
    if (destination.empty())
        return ShowError(texts::kNoDestination);
    if (const char* refusal = StorableNameRefusal(destination))
        return ShowError(refusal);
    if (EqualsNoCase(source, destination))
        return ShowError(texts::kSameMaterial);
    if (!m_database.FindMaterialByName(source))
        return ShowError(texts::kSourceNotFound);
    if (!m_database.FindMaterialByName(destination) && ConfirmCreate(destination) &&
        m_database.CreateMaterial(destination) == -1)
        return ShowError(texts::kCreateFailed);

    return m_database.CopyMaterial(source, destination) == 0;
}

void CMaterialCopyDlg::SaveCopy()
{
    SaveTable(texts::kCopySucceeded);
}

void CMaterialCopyDlg::SaveTable(const std::string& successText)
{
    const SaveOutcome outcome = SaveMaterialFiles(m_database, m_defineFingerprint, m_settingsFingerprint);
    switch (outcome.result) {
    case SaveOutcome::Result::Saved:
        break;
    case SaveOutcome::Result::ChangedByOthers:
        // Saving over a file that another program changed would throw its work away.
        ShowError(FormatText(texts::kChangedByOtherFormat, "%s", outcome.file));
        return;
    case SaveOutcome::Result::DefineFailed:
        ShowError(texts::kSaveDefineFailed);
        return;
    case SaveOutcome::Result::SettingsFailed:
        ShowError(texts::kSaveSettingsFailed);
        return;
    case SaveOutcome::Result::LineTooLong:
        ShowError(FormatText(texts::kNameTooLongToSaveFormat, "%s", outcome.materialName));
        return;
    }

    m_window->ShowMessageBox(successText, texts::kSuccessCaption, MessageIcon::Information, MessageButtons::Ok);
    m_lastCopySucceeded = true;
    RefreshMaterialLists();
}

void CMaterialCopyDlg::OnCommand(int id)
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

bool CMaterialCopyDlg::ConfirmCreate(const std::string& destination)
{
    const std::string question = FormatText(texts::kCreateQuestionFormat, "%s", destination);
    return m_window->ShowMessageBox(question, texts::kQuestionCaption, MessageIcon::Question,
                                    MessageButtons::YesNo) == MessageResult::Yes;
}

}  // namespace kestrin
