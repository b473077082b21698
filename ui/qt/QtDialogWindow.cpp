#include "ui/qt/QtDialogWindow.h"

#include "faces/SortedInsert.h"
#include "ui/DialogTemplate.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/DialogUnits.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace kestrin {

namespace {

QString FromBytes(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A template combo box's height covers its dropped-down list; the closed box
// is as high as its style makes it, and the list gets the rest.
QComboBox* MakeCombo(QWidget* parent, const char* name, const TemplateRect& rect, const DialogUnits& units)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    const QRect area = units.ToPixels(rect);
    const int closedHeight = combo->sizeHint().height();
    combo->setGeometry(area.x(), area.y(), area.width(), closedHeight);
    const int itemHeight = std::max(1, combo->view()->sizeHintForRow(0) > 0 ? combo->view()->sizeHintForRow(0)
                                                                            : combo->fontMetrics().height());
    combo->setMaxVisibleItems(std::max(1, (area.height() - closedHeight) / itemHeight));
    return combo;
}

// Static text as SS_LEFT draws it: top left, wrapped at word breaks. A
// label of one line is widened to its text where this desktop's font runs
// wider than the template's, rather than wrapping into the control below.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, const TemplateRect& rect,
                  const DialogUnits& units, bool oneLine)
{
    auto* label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(!oneLine);
    QRect area = units.ToPixels(rect);
    if (oneLine)
        area.setWidth(std::max(area.width(), label->sizeHint().width()));
    label->setGeometry(area);
    return label;
}

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// The template's frame: caption, system menu and close box, no minimise or
// maximise box. WS_EX_APPWINDOW makes it the application's own top-level
// window (with a taskbar entry) rather than a dialog that belongs to another.
QtDialogWindow::QtDialogWindow(CMaterialCopyDlg& dialog)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      dialog_(dialog)
{
    using namespace dialog_template;
    setObjectName(QStringLiteral("MaterialCopyDlg"));
    setWindowTitle(QLatin1String(kCaption));
    setWindowIcon(ApplicationIcon());

    const DialogUnits units = DialogUnits::ForFont(font());
    const QRect area = units.ToPixels(kDialogRect);
    setFixedSize(area.width(), area.height());

    // Template order, which is also the tab order.
    sourceCombo_ = MakeCombo(this, "sourceCombo", kSourceComboRect, units);
    destCombo_ = MakeCombo(this, "destCombo", kDestComboRect, units);
    MakeLabel(this, "arrowLabel", "-->", kArrowRect, units, true);
    performCopy_ = new QPushButton(QStringLiteral("Perform Copy Operation"), this);
    performCopy_->setObjectName(QStringLiteral("performCopy"));
    performCopy_->setAutoDefault(false);
    performCopy_->setGeometry(units.ToPixels(kPerformCopyRect));
    statusText_ = MakeLabel(this, "statusText", "Status:", kStatusRect, units, false);
    MakeLabel(this, "sourceLabel", "Source Material Name:", kSourceLabelRect, units, true);
    MakeLabel(this, "destLabel", "Destination Material Name:", kDestLabelRect, units, true);
    setTabOrder(sourceCombo_, destCombo_);
    setTabOrder(destCombo_, performCopy_);
    sourceCombo_->setFocus(Qt::OtherFocusReason);

    connect(performCopy_, &QPushButton::clicked, this, [this] { dialog_.OnCommand(kIdPerformCopy); });
}

std::optional<std::string> QtDialogWindow::GetComboText(ComboBox combo, std::size_t limit)
{
    QString text = Combo(combo)->currentText();
    const std::size_t kept = limit > 0 ? limit - 1 : 0;
    if (kept < static_cast<std::size_t>(text.size()))
        text.truncate(static_cast<qsizetype>(kept));
    for (const QChar character : text) {
        if (character.unicode() > 0xFF)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void QtDialogWindow::ResetCombo(ComboBox combo)
{
    Items(combo).clear();
    Combo(combo)->clear();
    Combo(combo)->clearEditText();
}

void QtDialogWindow::AddComboString(ComboBox combo, const std::string& text)
{
    std::vector<std::string>& items = Items(combo);
    const std::size_t place = SortedInsertPosition(items, text);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), text);

    // Adding to the list changes neither the edit field nor the selection;
    // QComboBox would select the first item added to an empty list.
    QComboBox* box = Combo(combo);
    const QString editText = box->currentText();
    const bool nothingSelected = box->currentIndex() < 0;
    box->insertItem(static_cast<int>(place), FromBytes(text));
    if (nothingSelected)
        box->setCurrentIndex(-1);
    box->setEditText(editText);
}

void QtDialogWindow::SetStatusText(const std::string& text)
{
    QString shown = FromBytes(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    statusText_->setText(shown);
}

MessageResult QtDialogWindow::ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                             MessageButtons buttons)
{
    const bool yesNo = buttons == MessageButtons::YesNo;
    QMessageBox box(IconOf(icon), FromBytes(caption), FromBytes(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    const int pressed = box.exec();
    if (!yesNo)
        return MessageResult::Ok;
    return pressed == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

void QtDialogWindow::EndDialog(int result)
{
    ended_ = true;
    endResult_ = result;
    done(result);
}

void QtDialogWindow::reject()
{
    dialog_.OnCommand(kIdCancel);
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // As in a Windows dialog, a push button that has the focus is the
    // default one for the moment; anywhere else Enter is IDOK.
    if (focusWidget() == performCopy_)
        performCopy_->click();
    else
        dialog_.OnCommand(kIdOk);
}

QComboBox* QtDialogWindow::Combo(ComboBox combo) const
{
    return combo == ComboBox::Source ? sourceCombo_ : destCombo_;
}

std::vector<std::string>& QtDialogWindow::Items(ComboBox combo)
{
    return combo == ComboBox::Source ? sourceItems_ : destItems_;
}

}  // namespace kestrin
