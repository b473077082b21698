// The Qt window layer's operations on real widgets, without a display.
#include "tests/qt/QtTestSupport.h"
#include "ui/DialogTemplate.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/qt/DialogUnits.h"

#include <QLabel>
#include <QtTest>

using kestrin::ComboBox;
using kestrin::DialogUnits;
using kestrin::MessageButtons;
using kestrin::MessageIcon;
using kestrin::MessageResult;
using kestrin::QtDialogWindow;
using kestrin::TemplateRect;
using namespace kestrin::dialog_template;
using namespace kestrin::test;

// Tests the window class directly, without DoModal: each test that needs a window builds its own,
// calls the operations the dialog code uses and reads the outcome from the real widgets. Text goes
// in as single Latin-1 bytes and comes back the same way, so many checks compare a std::string
// with the QString a user would see. Tests that depend on focus or a popup show the window first
// and wait for it.
class QtDialogWindowTest : public QObject {
    Q_OBJECT

private slots:
    void dialogUnitsConvertAsWindowsDoes_data();
    void dialogUnitsConvertAsWindowsDoes();
    void windowFollowsTheTemplate();
    void listsSortWithoutCaseAndKeepTiesInOrder();
    void addingLeavesEditFieldAndSelectionAlone();
    void typedTextIsNotCompleted();
    void resetEmptiesListAndEditField();
    void pickedNameFillsEditField();
    void editTextIsCutAtTheLimit_data();
    void editTextIsCutAtTheLimit();
    void everyByteComesBackUnchanged();
    void textOutsideLatin1GivesNothing_data();
    void textOutsideLatin1GivesNothing();
    void statusTextShowsTwoLines();
    void messageBoxesShowIconButtonsAndAnswer_data();
    void messageBoxesShowIconButtonsAndAnswer();
    void endDialogBeforeShowingIsRemembered();

private:
    // The window constructor needs a dialog. This one is shared by the tests and outlives each
    // window made over it.
    kestrin::CMaterialCopyDlg dialog_;
};

// Horizontal units are quarters of baseX and vertical ones eighths of baseY, rounded to the
// nearest pixel. For the dialog, 281 * 6 / 4 = 421.5 gives 422 and 116 * 13 / 8 = 188.5 gives 189.
void QtDialogWindowTest::dialogUnitsConvertAsWindowsDoes_data()
{
    QTest::addColumn<int>("baseX");
    QTest::addColumn<int>("baseY");
    QTest::addColumn<QRect>("dialogUnits");
    QTest::addColumn<QRect>("pixels");
    // Tahoma 8 pt at 96 dpi has the base units 6 and 13: the dialog is 422 x 189.
    QTest::newRow("dialog, Tahoma") << 6 << 13 << QRect(0, 0, 281, 116) << QRect(0, 0, 422, 189);
    // Three values come out whole, such as 162 * 6 / 4 = 243; the height, 18 * 13 / 8 = 29.25,
    // rounds down to 29.
    QTest::newRow("button, Tahoma") << 6 << 13 << QRect(162, 72, 100, 18) << QRect(243, 117, 150, 29);
    // Position and size both meet fractions: 138 * 7 / 4 = 241.5 becomes 242, 54 * 14 / 8 = 94.5
    // becomes 95, and the size 22.75 x 15.75 becomes 23 x 16.
    QTest::newRow("arrow, halves round up") << 7 << 14 << QRect(138, 54, 13, 9) << QRect(242, 95, 23, 16);
}

void QtDialogWindowTest::dialogUnitsConvertAsWindowsDoes()
{
    QFETCH(int, baseX);
    QFETCH(int, baseY);
    QFETCH(QRect, dialogUnits);
    QFETCH(QRect, pixels);
    // Built from width and height, not from QRect's right() and bottom(), which are one less than
    // left plus width and top plus height.
    const TemplateRect rect{dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()};
    QCOMPARE(DialogUnits(baseX, baseY).ToPixels(rect), pixels);
}

void QtDialogWindowTest::windowFollowsTheTemplate()
{
    QtDialogWindow window(dialog_);
    // Taken from the font the window really has, so the expected pixels follow whatever font the
    // test machine provides.
    const DialogUnits units = DialogUnits::ForFont(window.font());
    // With a base unit of zero every expected size would be zero too, and the comparisons below
    // would prove little.
    QVERIFY(units.baseX() > 0 && units.baseY() > 0);
    QCOMPARE(window.windowTitle(), QLatin1String(kCaption));
    QCOMPARE(window.size(), units.ToPixels(kDialogRect).size());
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window.windowIcon().isNull());

    QCOMPARE(SourceCombo(window)->pos(), units.ToPixels(kSourceComboRect).topLeft());
    // Position and width only: in a Windows dialog template a drop-down combo box's height
    // includes its opened list, not just the closed field.
    QCOMPARE(SourceCombo(window)->width(), units.ToPixels(kSourceComboRect).width());
    QCOMPARE(DestCombo(window)->pos(), units.ToPixels(kDestComboRect).topLeft());
    QCOMPARE(DestCombo(window)->width(), units.ToPixels(kDestComboRect).width());
    QVERIFY(SourceCombo(window)->isEditable() && DestCombo(window)->isEditable());
    QPushButton* button = PerformCopyButton(window);
    QCOMPARE(button->text(), QStringLiteral("Perform Copy Operation"));
    QCOMPARE(button->geometry(), units.ToPixels(kPerformCopyRect));
    // A QPushButton in a QDialog is an auto-default button unless told otherwise, and Enter in a
    // field would then click it.
    QVERIFY(!button->autoDefault() && !button->isDefault());

    const struct {
        const char* name;
        const char* text;
        TemplateRect rect;
    } labels[] = {
        {"arrowLabel", "-->", kArrowRect},
        {"statusText", "Status:", kStatusRect},
        {"sourceLabel", "Source Material Name:", kSourceLabelRect},
        {"destLabel", "Destination Material Name:", kDestLabelRect},
    };
    for (const auto& expected : labels) {
        const auto* label = window.findChild<QLabel*>(QLatin1String(expected.name));
        // Stops before the null pointer is used and prints which label was not found.
        QVERIFY2(label, expected.name);
        QCOMPARE(label->text(), QLatin1String(expected.text));
        const QRect area = units.ToPixels(expected.rect);
        QCOMPARE(label->pos(), area.topLeft());
        // A label may be wider than its template area, in case the text needs more room in the
        // font at hand, but its height has to match exactly.
        QVERIFY(label->width() >= area.width());
        QVERIFY(label->height() == area.height());
    }
}

// "wood", "Wood" and "WOOD" are equal once folded and stay in the order they were added. '_'
// (0x5F) lies between 'Z' (0x5A) and 'a' (0x61), so folding to upper case would put "_under" last
// instead of first.
void QtDialogWindowTest::listsSortWithoutCaseAndKeepTiesInOrder()
{
    QtDialogWindow window(dialog_);
    for (const char* name : {"wood", "Concrete", "Wood", "apple", "WOOD", "_under", "Zinc"})
        window.AddComboString(ComboBox::Destination, name);
    // Letters fold to lower case, so '_' sorts before them all.
    QCOMPARE(ItemsOf(*DestCombo(window)),
             QStringList({"_under", "apple", "Concrete", "wood", "Wood", "WOOD", "Zinc"}));
    // Adding to one combo box must not reach the other.
    QCOMPARE(SourceCombo(window)->count(), 0);
}

void QtDialogWindowTest::addingLeavesEditFieldAndSelectionAlone()
{
    QtDialogWindow window(dialog_);
    QComboBox* combo = SourceCombo(window);
    window.AddComboString(ComboBox::Source, "Wood");
    // A plain QComboBox selects its first item when one is added to an empty list; here nothing
    // may be selected or copied into the field.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());

    QTest::keyClicks(combo->lineEdit(), "typed");
    // "Concrete" sorts ahead of "Wood", so this insertion moves an existing row while the user's
    // text has to stay.
    window.AddComboString(ComboBox::Source, "Concrete");
    QCOMPARE(combo->currentText(), QStringLiteral("typed"));
    QCOMPARE(combo->currentIndex(), -1);
}

// An editable QComboBox completes typed text from its list by default, which would turn "wa" into
// "Water" and copy onto a material the user did not name.
void QtDialogWindowTest::typedTextIsNotCompleted()
{
    QtDialogWindow window(dialog_);
    for (const char* name : {"Water", "Wood"})
        window.AddComboString(ComboBox::Source, name);
    window.show();
    // Completion works on the field that has the focus, so the window has to be active for this
    // test to mean anything.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(SourceCombo(window)->lineEdit(), "wa");
    QCOMPARE(window.GetComboText(ComboBox::Source, 500), std::optional<std::string>("wa"));
}

void QtDialogWindowTest::resetEmptiesListAndEditField()
{
    QtDialogWindow window(dialog_);
    QComboBox* combo = DestCombo(window);
    window.AddComboString(ComboBox::Destination, "Glass");
    window.AddComboString(ComboBox::Destination, "Water");
    // Row 1 is "Water", after "Glass"; selecting it gives the reset both a selection and a text to
    // clear.
    combo->setCurrentIndex(1);
    QCOMPARE(combo->currentText(), QStringLiteral("Water"));

    window.ResetCombo(ComboBox::Destination);
    QCOMPARE(combo->count(), 0);
    QCOMPARE(combo->currentText(), QString());
    // An empty field gives an empty string, not std::nullopt, which is kept for text that cannot
    // be stored.
    QCOMPARE(window.GetComboText(ComboBox::Destination, 500), std::optional<std::string>(""));

    // The list sorts afresh after a reset, and nothing is selected again.
    window.AddComboString(ComboBox::Destination, "Sand");
    QCOMPARE(ItemsOf(*combo), QStringList({"Sand"}));
    QCOMPARE(combo->currentText(), QString());
}

void QtDialogWindowTest::pickedNameFillsEditField()
{
    QtDialogWindow window(dialog_);
    for (const char* name : {"Water", "Glass", "gravel"})
        window.AddComboString(ComboBox::Source, name);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QComboBox* combo = SourceCombo(window);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The list is sorted without case as Glass, gravel, Water, so "gravel" is row 1 although it
    // was added last.
    const QModelIndex gravel = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(gravel).center());
    QCOMPARE(window.GetComboText(ComboBox::Source, 500), std::optional<std::string>("gravel"));
    QCOMPARE(window.GetComboText(ComboBox::Destination, 500), std::optional<std::string>(""));
}

// The limit counts a place for a terminator, as a C buffer does, so at most limit - 1 characters
// come back: 499 of 700 with limit 500, and none of 5 with limit 1.
void QtDialogWindowTest::editTextIsCutAtTheLimit_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");
    QTest::newRow("shorter") << 498 << 500 << 498;
    QTest::newRow("limit - 1") << 499 << 500 << 499;
    QTest::newRow("limit") << 500 << 500 << 499;
    QTest::newRow("longer") << 700 << 500 << 499;
    QTest::newRow("limit 1 keeps nothing") << 5 << 1 << 0;
}

void QtDialogWindowTest::editTextIsCutAtTheLimit()
{
    QFETCH(int, typed);
    QFETCH(int, limit);
    QFETCH(int, expected);
    QtDialogWindow window(dialog_);
    // Different letters throughout, so a cut at the wrong place shows.
    std::string text;
    // The letters run from a to z and start again, so a cut that is off by one or taken from the
    // wrong end gives a different string.
    for (int i = 0; i < typed; ++i)
        text += static_cast<char>('a' + i % 26);
    DestCombo(window)->setEditText(QString::fromLatin1(text));
    const std::optional<std::string> read = window.GetComboText(ComboBox::Destination, static_cast<std::size_t>(limit));
    // Text that is too long is shortened, not refused, so a value is expected in each row.
    QVERIFY(read.has_value());
    QCOMPARE(*read, text.substr(0, static_cast<std::size_t>(expected)));
}

void QtDialogWindowTest::everyByteComesBackUnchanged()
{
    QtDialogWindow window(dialog_);
    std::string everyByte;
    // Byte 0 ends a C string and is left out, which makes 255 characters with byte n at index n -
    // 1.
    for (int byte = 1; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    window.AddComboString(ComboBox::Source, everyByte);
    QComboBox* combo = SourceCombo(window);
    QCOMPARE(combo->itemText(0).size(), 255);
    QCOMPARE(combo->itemText(0).at(0xE8), QChar(0xE9));  // byte 0xE9 shows as e-acute
    combo->setCurrentIndex(0);
    QCOMPARE(window.GetComboText(ComboBox::Source, 500), std::optional<std::string>(everyByte));

    // Typed Latin-1 letters come back as their single bytes.
    combo->clearEditText();
    // Six characters have to give six bytes; in UTF-8 the two accented letters would take two
    // bytes each and make eight.
    CommitText(combo->lineEdit(), QStringLiteral("Caf\u00e9 \u00fc"));
    QCOMPARE(window.GetComboText(ComboBox::Source, 500), std::optional<std::string>("Caf\xe9 \xfc"));
}

// The rows go from a letter just beyond U+00FF to one that QString holds as a surrogate pair. The
// euro sign matters because Windows-1252 has a byte for it and Latin-1 does not.
void QtDialogWindowTest::textOutsideLatin1GivesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("Latin Extended-A") << QStringLiteral("\u017dirafa");
    QTest::newRow("euro sign") << QStringLiteral("Steel \u20ac");
    QTest::newRow("outside the BMP") << QStringLiteral("Rock \U0001F600");
}

void QtDialogWindowTest::textOutsideLatin1GivesNothing()
{
    QFETCH(QString, typed);
    QtDialogWindow window(dialog_);
    CommitText(SourceCombo(window)->lineEdit(), typed);
    // The whole text is refused; a substitute such as '?' would silently name a different
    // material.
    QCOMPARE(window.GetComboText(ComboBox::Source, 500), std::nullopt);
}

// The dialog code separates lines with CR LF, while the label holds a single "\n".
void QtDialogWindowTest::statusTextShowsTwoLines()
{
    QtDialogWindow window(dialog_);
    window.SetStatusText("--Status--\r\nMaterials Loaded: 3");
    const auto* status = window.findChild<QLabel*>(QStringLiteral("statusText"));
    QCOMPARE(status->text(), QStringLiteral("--Status--\nMaterials Loaded: 3"));
    // Together these two checks say that the text takes up at least two lines and still fits the
    // label's height, so the count is not clipped.
    QVERIFY(status->heightForWidth(status->width()) <= status->height());
    QVERIFY(status->heightForWidth(status->width()) >= 2 * status->fontMetrics().height());
}

// Enum values travel as int, so the columns need no metatype registration. The first three are
// what goes in, the last three what the box has to show and return.
void QtDialogWindowTest::messageBoxesShowIconButtonsAndAnswer_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("shownIcon");
    QTest::addColumn<int>("shownButtons");
    QTest::addColumn<int>("result");
    const int ok = QMessageBox::Ok;
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("error") << int(MessageIcon::Error) << int(MessageButtons::Ok) << ok << int(QMessageBox::Critical)
                           << ok << int(MessageResult::Ok);
    QTest::newRow("information") << int(MessageIcon::Information) << int(MessageButtons::Ok) << ok
                                 << int(QMessageBox::Information) << ok << int(MessageResult::Ok);
    QTest::newRow("question, Yes") << int(MessageIcon::Question) << int(MessageButtons::YesNo)
                                   << int(QMessageBox::Yes) << int(QMessageBox::Question) << yesNo
                                   << int(MessageResult::Yes);
    QTest::newRow("question, No") << int(MessageIcon::Question) << int(MessageButtons::YesNo)
                                  << int(QMessageBox::No) << int(QMessageBox::Question) << yesNo
                                  << int(MessageResult::No);
}

// Checks both directions of the translation: the program's icon and button values into Qt's, and
// the pressed Qt button back into a MessageResult.
void QtDialogWindowTest::messageBoxesShowIconButtonsAndAnswer()
{
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    QFETCH(int, shownIcon);
    QFETCH(int, shownButtons);
    QFETCH(int, result);
    QtDialogWindow window(dialog_);
    window.show();
    // Has to exist before ShowMessageBox, which returns only after the box has been answered.
    MessageBoxAnswerer answerer({QMessageBox::StandardButton(pressed)});
    const MessageResult answer =
        window.ShowMessageBox("New Material name: \"<b>Caf\xe9</b>\"\n", "Create New?", MessageIcon(icon),
                              MessageButtons(buttons));
    QCOMPARE(int(answer), result);
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    const SeenBox& box = answerer.seen().front();
    QCOMPARE(box.caption, QStringLiteral("Create New?"));
    // Plain text: a name that looks like markup shows as it is.
    QCOMPARE(box.text, QStringLiteral("New Material name: \"<b>Caf\u00e9</b>\"\n"));
    QCOMPARE(int(box.icon), shownIcon);
    QCOMPARE(int(box.buttons), shownButtons);
    // Owned by the dialog window and modal, so the user cannot go on in the dialog behind an open
    // question.
    QCOMPARE(box.owner, &window);
    QVERIFY(box.modal);
    QCOMPARE(box.defaultButton, buttons == int(MessageButtons::YesNo) ? QMessageBox::Yes : QMessageBox::Ok);
}

// The dialog can end while it is still starting, as it does when a file fails to load. The window
// then keeps the result and stays hidden, so its caller can see that there is nothing to show.
void QtDialogWindowTest::endDialogBeforeShowingIsRemembered()
{
    QtDialogWindow window(dialog_);
    QVERIFY(!window.ended());
    window.EndDialog(kestrin::kIdOk);
    QVERIFY(window.ended());
    QCOMPARE(window.endResult(), kestrin::kIdOk);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(QtDialogWindowTest)
#include "QtDialogWindowTest.moc"
