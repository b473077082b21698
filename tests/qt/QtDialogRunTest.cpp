// Whole runs of the desktop dialog through real widgets, on copies of the
// example files: type or pick names, click, answer the boxes, check the disk.
#include "model/table/MaterialDatabase.h"
#include "faces/HistoryEnvironment.h"
#include "tests/qt/QtTestSupport.h"
#include "ui/DialogTexts.h"
#include "ui/MaterialCopyApp.h"
#include "ui/MaterialCopyDlg.h"
#include "ui/qt/QtDialogHost.h"

#include <QLabel>
#include <QtTest>

#include <cstdlib>

using kestrin::CMaterialCopyDlg;
using kestrin::QtDialogHost;
using kestrin::QtDialogWindow;
using namespace kestrin::test;

namespace {

// Bare names resolve against the working directory, so the example folder has to be set up before
// anything here reads or loads them, and has to outlive it.
const char kDefine[] = "MaterialManagerDefine.con";
const char kSettings[] = "MaterialManagerSettings.con";

// In the order the combo boxes show them, letter case ignored: "gravel" stands between "Glass" and
// "Sheet Metal", where a byte sort would put it last. Positions in this list also serve as row
// numbers in the dropped-down list.
const QStringList kExampleNames = {"Concrete", "Default", "Glass", "gravel", "Sheet Metal", "Water", "Wood"};

// Both files' bytes, to show that a run left them alone.
struct FilesOnDisk {
    // Read when the object is made: a named `before` keeps the state at its declaration, and a
    // temporary FilesOnDisk() in a later check reads the disk again. A file that cannot be opened
    // reads as empty.
    std::string define = ReadFile(kDefine);
    std::string settings = ReadFile(kSettings);
    bool operator==(const FilesOnDisk&) const = default;
};

// The history goes to `store` while it lives, then where it went before.
class HistoryStoreScope {
public:
    // The old value is taken in the initializer list, before the body overwrites the variable.
    explicit HistoryStoreScope(const std::filesystem::path& store) : previous_(qgetenv("KESTRIN_HISTORY_DIR"))
    {
        // Set in the process environment, which a kestrin-cli started through std::system
        // inherits, so dialog and tool use the same store.
        qputenv("KESTRIN_HISTORY_DIR", QByteArray::fromStdString(store.string()));
    }
    ~HistoryStoreScope() { qputenv("KESTRIN_HISTORY_DIR", previous_); }

private:
    QByteArray previous_;
};

// Runs the dialog as the program does and returns DoModal's result.
int RunDialog(CMaterialCopyDlg& dialog)
{
    // DoModal comes back once the dialog has ended, so a test sets up its script and its message
    // box answers before calling this.
    QtDialogHost host;
    return dialog.DoModal(host);
}

// Finds the label by its object name and expects it to exist. The text has "\n" between its two
// lines.
QString StatusOf(QtDialogWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("statusText"))->text();
}

// Ends the dialog with kIdCancel. A script finishes with this or with window.close(); otherwise
// RunDialog would go on waiting.
void PressEscapeIn(QComboBox* combo)
{
    // Sent to the line edit inside the combo box, which is where the key lands when a user types
    // there.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
}

// The material as a fresh load of the files on disk sees it.
bool SavedWithName(const std::string& name, std::size_t expectedCount)
{
    // Takes the loader's diagnostic lines while the check runs.
    CapturedDiagnostics quiet;
    kestrin::MaterialDatabase saved;
    // Definitions load before settings, and -1 from either means failure. The last comparison is
    // exact, so a name saved in another letter case fails even if the lookup finds it. The null
    // test has to stay ahead of the dereference.
    return saved.LoadDefinitions(kDefine) != -1 && saved.LoadSettings(kSettings) != -1 &&
           saved.Materials().size() == expectedCount && saved.FindMaterialByName(name) != nullptr &&
           *saved.FindMaterialByName(name)->Name() == name;
}

}  // namespace

// Each test prepares a folder first, so that it is destroyed last, then the expected box answers,
// the dialog and a script that acts on the window once it shows. RunDialog or InitInstance then
// drives everything, and the checks after it look at the result code, the boxes seen and often the
// files. Checks inside the script cover what can be seen only while the window is open.
class QtDialogRunTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithSortedListsAndFocusOnSource();
    void copyOntoNewMaterialAfterYes();
    void copyIsUndoneWithKestrinCli();
    void destinationTypedInOtherCaseIsCopiedWithoutQuestion();
    void answeringNoWritesNothing();
    void enterDoesNothing();
    void escapeAndCloseBoxEndWithoutWriting_data();
    void escapeAndCloseBoxEndWithoutWriting();
    void nameOutsideLatin1IsRefusedBeforeAnythingChanges();
    void missingFileEndsBeforeTheWindowShows();
};

// Covers the untouched dialog: full lists, empty fields, the count in the status text and the Tab
// order, then a cancel that raises no box.
void QtDialogRunTest::startsWithSortedListsAndFocusOnSource()
{
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    MessageBoxAnswerer answerer;
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        // QApplication::focusWidget() is null until a window of the program is active, so the
        // focus checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(ItemsOf(*SourceCombo(window)), kExampleNames);
        QCOMPARE(ItemsOf(*DestCombo(window)), kExampleNames);
        QCOMPARE(SourceCombo(window)->currentText(), QString());
        QCOMPARE(DestCombo(window)->currentText(), QString());
        QCOMPARE(StatusOf(window), QStringLiteral("--Status--\nMaterials Loaded: 7"));

        // Focus starts in the source combo; Tab goes on in template order.
        const auto focusIn = [](QWidget* control) {
            // The focus may sit on the line edit inside a combo box instead of the combo box
            // itself, so a descendant counts as well.
            QWidget* focus = QApplication::focusWidget();
            return focus && (focus == control || control->isAncestorOf(focus));
        };
        QVERIFY(focusIn(SourceCombo(window)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(focusIn(DestCombo(window)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(focusIn(PerformCopyButton(window)));
        // The third Tab wraps round from the button to the source combo, which shows that the
        // cycle holds these three controls and no label.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(focusIn(SourceCombo(window)));
        PressEscapeIn(SourceCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    // Without this, a script that never ran would let the test pass with none of its checks made.
    QVERIFY(script.shown());
    QVERIFY(answerer.seen().empty());
}

// Follows a new name through the whole path: question box, copy, save, refilled lists and finally
// the bytes on disk.
void QtDialogRunTest::copyOntoNewMaterialAfterYes()
{
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    const FilesOnDisk before;
    // Answers are given in the order the boxes appear: Yes to creating the material, then Ok to
    // the success message.
    MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        // Pick the source from the dropped-down list, type the destination.
        QComboBox* source = SourceCombo(window);
        source->showPopup();
        QAbstractItemView* list = source->view();
        // The popup is a window of its own; its rows have a usable place to click only once it is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QModelIndex wood = list->model()->index(kExampleNames.indexOf("Wood"), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(wood).center());
        QCOMPARE(source->currentText(), QStringLiteral("Wood"));
        // The trailing blank is deliberate: it has to survive in the question, both lists and the
        // saved file, so trimming anywhere on the way fails the test.
        QTest::keyClicks(DestCombo(window)->lineEdit(), "Rubber ");

        // Both boxes are answered while this click is handled, so the lines after it already see
        // the finished copy.
        QTest::mouseClick(PerformCopyButton(window), Qt::LeftButton);

        // Refilled after the success box: the new name listed, fields empty.
        QStringList names = kExampleNames;
        // "Sheet Metal" is at index 4, so "Rubber " takes 4 and the names from there on move down
        // one, giving eight.
        names.insert(names.indexOf("Sheet Metal"), "Rubber ");
        QCOMPARE(ItemsOf(*SourceCombo(window)), names);
        QCOMPARE(ItemsOf(*DestCombo(window)), names);
        QCOMPARE(SourceCombo(window)->currentText(), QString());
        QCOMPARE(DestCombo(window)->currentText(), QString());
        QCOMPARE(StatusOf(window), QStringLiteral("--Status--\nMaterials Loaded: 8"));
        PressEscapeIn(DestCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);

    // Compared before indexing: QCOMPARE leaves the function on failure, so elements 0 and 1 exist
    // below.
    QCOMPARE(answerer.seen().size(), std::size_t(2));
    const SeenBox& question = answerer.seen()[0];
    QCOMPARE(question.caption, QStringLiteral("Create New?"));
    QCOMPARE(question.text, QStringLiteral("Unable to find destination material name!\n"
                                           "Would you like to create this as a new material?\n\n"
                                           "New Material name: \"Rubber \""));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    const SeenBox& success = answerer.seen()[1];
    QCOMPARE(success.caption, QStringLiteral("SUCCESS!"));
    QCOMPARE(success.text, QStringLiteral("Copy and Save was a Success!\n"));
    QCOMPARE(success.icon, QMessageBox::Information);

    QVERIFY(!(FilesOnDisk() == before));
    QVERIFY(SavedWithName("Rubber ", 8));
    // Looks at the raw bytes, since the line has to keep the blank inside the quotes and end in CR
    // LF.
    QVERIFY(ReadFile(kDefine).find("Material.name \"Rubber \"\r\n") != std::string::npos);
}

// The dialog's save keeps its history entry as "kestrin", and kestrin-cli
// puts the pair back byte for byte.
void QtDialogRunTest::copyIsUndoneWithKestrinCli()
{
    ExampleFolder folder;
    TemporaryFolder store;
    // Has to come before ReadHistorySettings() below and stay alive until both kestrin-cli calls
    // are done.
    const HistoryStoreScope storeScope(store.path());
    CapturedDiagnostics quiet;
    const FilesOnDisk before;
    // One answer is enough: "Wood" and "Glass" both exist, so only the success box appears.
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    CMaterialCopyDlg dialog(".", kestrin::ReadHistorySettings());
    WhenDialogShows script([](QtDialogWindow& window) {
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "Wood");
        QTest::keyClicks(DestCombo(window)->lineEdit(), "Glass");
        QTest::mouseClick(PerformCopyButton(window), Qt::LeftButton);
        PressEscapeIn(DestCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    QVERIFY(!(FilesOnDisk() == before));

    const std::string cli = std::string(KESTRIN_CLI) + " ";
    // The tool runs in the example folder, the current working directory, so it finds the same
    // pair and history.txt lands beside it. An exit code other than 0 fails the test.
    QCOMPARE(std::system((cli + "history > history.txt").c_str()), 0);
    const std::string history = ReadFile("history.txt");
    // Compares the entry number at the start and the program name and action at the end; the text
    // between them is left open.
    QVERIFY2(history.starts_with("1  ") && history.ends_with("  kestrin  copy \"Wood\" -> \"Glass\"\n"),
             history.c_str());
    QCOMPARE(std::system((cli + "undo > /dev/null 2>&1").c_str()), 0);
    QVERIFY(FilesOnDisk() == before);
}

// "concrete" and "WATER" match "Concrete" and "Water", so no question is asked and the count stays
// at 7. The destination is saved in the spelling that was typed.
void QtDialogRunTest::destinationTypedInOtherCaseIsCopiedWithoutQuestion()
{
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "concrete");
        QTest::keyClicks(DestCombo(window)->lineEdit(), "WATER");
        // Space on the focused button clicks it, as a keyboard user would.
        PerformCopyButton(window)->setFocus();
        QTest::keyClick(PerformCopyButton(window), Qt::Key_Space);
        // Ends the run through the close box path, which gives kIdCancel just as Escape does.
        window.close();
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen()[0].caption, QStringLiteral("SUCCESS!"));
    QVERIFY(SavedWithName("WATER", 7));
}

// After No the typed name stays in the field, so the user can correct it, and neither list
// changes.
void QtDialogRunTest::answeringNoWritesNothing()
{
    ExampleFolder folder;
    CapturedDiagnostics diagnostics;
    const FilesOnDisk before;
    MessageBoxAnswerer answerer({QMessageBox::No});
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "Glass");
        QTest::keyClicks(DestCombo(window)->lineEdit(), "Rubber");
        QTest::mouseClick(PerformCopyButton(window), Qt::LeftButton);
        QCOMPARE(ItemsOf(*DestCombo(window)), kExampleNames);
        QCOMPARE(DestCombo(window)->currentText(), QStringLiteral("Rubber"));
        PressEscapeIn(SourceCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Create New?"));
    QVERIFY(FilesOnDisk() == before);
    // The table in memory must be unchanged too; a material left behind there could reach the disk
    // with a later save.
    QCOMPARE(dialog.openFolder().table().Materials().size(), std::size_t(7));
}

// The two names would make a valid copy onto a new material, so an Enter that reached the button
// would raise the "Create New?" box and show up in seen().
void QtDialogRunTest::enterDoesNothing()
{
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    const FilesOnDisk before;
    MessageBoxAnswerer answerer;
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "Wood");
        QTest::keyClicks(DestCombo(window)->lineEdit(), "Rubber");
        // Return and the keypad's Enter are different keys in Qt, so both are tried in both
        // fields. An editable QComboBox by default adds its text to the list on Return.
        for (QComboBox* combo : {SourceCombo(window), DestCombo(window)}) {
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            QTest::keyClick(combo->lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        }
        QVERIFY(window.isVisible());
        // Nothing was added to a list, nothing was changed in a field.
        QCOMPARE(ItemsOf(*SourceCombo(window)), kExampleNames);
        QCOMPARE(ItemsOf(*DestCombo(window)), kExampleNames);
        QCOMPARE(SourceCombo(window)->currentText(), QStringLiteral("Wood"));
        QCOMPARE(DestCombo(window)->currentText(), QStringLiteral("Rubber"));
        PressEscapeIn(SourceCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    QVERIFY(answerer.seen().empty());
    QVERIFY(FilesOnDisk() == before);
}

// Each row runs the test of the same name without "_data" once, with a new folder and window.
void QtDialogRunTest::escapeAndCloseBoxEndWithoutWriting_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Esc") << false;
    QTest::newRow("close box") << true;
}

void QtDialogRunTest::escapeAndCloseBoxEndWithoutWriting()
{
    QFETCH(bool, closeBox);
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    const FilesOnDisk before;
    MessageBoxAnswerer answerer;
    QtDialogHost host;
    WhenDialogShows script([closeBox](QtDialogWindow& window) {
        // Both names exist, so a copy started by closing the window would go ahead and raise a box
        // the last checks would notice.
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "Wood");
        QTest::keyClicks(DestCombo(window)->lineEdit(), "Concrete");
        if (closeBox)
            window.close();
        else
            PressEscapeIn(DestCombo(window));
        QVERIFY(!window.isVisible());
    });
    // Goes through the application object instead of RunDialog, which covers the program's own
    // start as well; it returns false for both ways of closing.
    QVERIFY(!kestrin::CMaterialCopyApp().InitInstance(host));
    QVERIFY(script.shown());
    QVERIFY(answerer.seen().empty());
    QVERIFY(FilesOnDisk() == before);
}

// The euro sign, U+20AC, lies above U+00FF and has no Latin-1 byte. The copy stops with one error
// box, the typed text stays in its field, and table and files keep their state.
void QtDialogRunTest::nameOutsideLatin1IsRefusedBeforeAnythingChanges()
{
    ExampleFolder folder;
    CapturedDiagnostics quiet;
    const FilesOnDisk before;
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    CMaterialCopyDlg dialog;
    WhenDialogShows script([](QtDialogWindow& window) {
        QTest::keyClicks(SourceCombo(window)->lineEdit(), "Wood");
        CommitText(DestCombo(window)->lineEdit(), QStringLiteral("Stahl \u20ac"));
        QTest::mouseClick(PerformCopyButton(window), Qt::LeftButton);
        QCOMPARE(DestCombo(window)->currentText(), QStringLiteral("Stahl \u20ac"));
        PressEscapeIn(SourceCombo(window));
    });
    QCOMPARE(RunDialog(dialog), kestrin::kIdCancel);
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen()[0].caption, QStringLiteral("ERROR!"));
    QCOMPARE(answerer.seen()[0].text, QLatin1String(kestrin::texts::kUnstorableName));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
    QVERIFY(FilesOnDisk() == before);
    QCOMPARE(dialog.openFolder().table().Materials().size(), std::size_t(7));
}

// A ScratchFolder starts empty, so loading fails at the first file. The result is kIdOk here, not
// the kIdCancel of a closed window.
void QtDialogRunTest::missingFileEndsBeforeTheWindowShows()
{
    ScratchFolder folder;
    CapturedDiagnostics quiet;
    MessageBoxAnswerer answerer({QMessageBox::Ok});
    CMaterialCopyDlg dialog;
    // Does nothing when called; it is there so that shown() can tell whether the window ever
    // appeared.
    WhenDialogShows script([](QtDialogWindow&) {});
    QCOMPARE(RunDialog(dialog), kestrin::kIdOk);
    QVERIFY(!script.shown());
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen()[0].caption, QStringLiteral("ERROR!"));
    QCOMPARE(answerer.seen()[0].text, QStringLiteral("ERROR! Unable to load file: MaterialManagerDefine.con\n"));
    QCOMPARE(answerer.seen()[0].icon, QMessageBox::Critical);
    QCOMPARE(answerer.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(QtDialogRunTest)
#include "QtDialogRunTest.moc"
