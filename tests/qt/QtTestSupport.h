#pragma once

#include "tests/TestSupport.h"
#include "ui/qt/QtDialogWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <vector>

namespace kestrin::test {

// A scratch folder holding copies of the example material files.
class ExampleFolder : public ScratchFolder {
public:
    ExampleFolder()
    {
        for (const char* name : {"MaterialManagerDefine.con", "MaterialManagerSettings.con"})
            std::filesystem::copy_file(std::filesystem::path(KESTRIN_EXAMPLES_DIR) / name, path() / name);
    }
};

// What a message box showed when it opened.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* owner = nullptr;
    bool modal = false;
};

// Answers every message box as it opens, with the given buttons in turn,
// and records what each box showed. The answer is queued to the box's own
// event loop, so it is pressed while the box runs modally. A box beyond the
// given answers is recorded as unexpected and closed with its default.
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(std::vector<QMessageBox::StandardButton> answers = {})
        : answers_(std::move(answers))
    {
        qApp->installEventFilter(this);
    }
    ~MessageBoxAnswerer() override { qApp->removeEventFilter(this); }

    const std::vector<SeenBox>& seen() const { return seen_; }
    bool unexpectedBox() const { return seen_.size() > answers_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton,
                     box->parentWidget(), box->isModal()};
        seen_.push_back(seen);
        const std::size_t index = seen_.size() - 1;
        const QMessageBox::StandardButton answer =
            index < answers_.size() ? answers_[index] : seen.defaultButton;
        QPointer<QMessageBox> target(box);
        QMetaObject::invokeMethod(
            box,
            [target, answer] {
                if (target && target->button(answer))
                    target->button(answer)->click();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::vector<QMessageBox::StandardButton> answers_;
    std::vector<SeenBox> seen_;
};

// Runs `script` on the first window of type Window (a QDialog) once it
// shows, from the window's own modal loop. Whatever the script leaves open is
// closed afterwards, with a result that no path of the program gives, so a
// failed check cannot hang.
template <typename Window>
class WhenShown : public QObject {
public:
    static constexpr int kForcedEnd = -99;

    explicit WhenShown(std::function<void(Window&)> script) : script_(std::move(script))
    {
        qApp->installEventFilter(this);
    }
    ~WhenShown() override { qApp->removeEventFilter(this); }

    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<Window*>(watched);
        if (!window || event->type() != QEvent::Show || shown_)
            return false;
        shown_ = true;
        QPointer<Window> target(window);
        QMetaObject::invokeMethod(
            window,
            [this, target] {
                script_(*target);
                // QDialog's done is public; some dialogs make their own protected.
                if (target && target->isVisible())
                    static_cast<QDialog*>(target.data())->done(kForcedEnd);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(Window&)> script_;
    bool shown_ = false;
};

using WhenDialogShows = WhenShown<QtDialogWindow>;

// Types `text` as an input method commits it, which is how characters that
// no key of the keyboard gives arrive.
inline void CommitText(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

inline QComboBox* SourceCombo(QWidget& window)
{
    return window.findChild<QComboBox*>(QStringLiteral("sourceCombo"));
}

inline QComboBox* DestCombo(QWidget& window)
{
    return window.findChild<QComboBox*>(QStringLiteral("destCombo"));
}

inline QPushButton* PerformCopyButton(QWidget& window)
{
    return window.findChild<QPushButton*>(QStringLiteral("performCopy"));
}

inline QStringList ItemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

}  // namespace kestrin::test
