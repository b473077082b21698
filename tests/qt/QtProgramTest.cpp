// The Qt program from its start: which folder it works in (the argument's,
// the working directory, or the one picked in the folder chooser), driven
// through real widgets without a display. Offscreen there is no native
// chooser, so Qt's own QFileDialog opens, the same one a desktop without a
// native chooser shows, and it is worked as a user works it: the path typed,
// Enter pressed, or Cancel.
#include "tests/qt/QtTestSupport.h"
#include "tests/reliability/HostileRecords.h"
#include "ui/StartTexts.h"
#include "ui/SystemFolders.h"
#include "ui/qt/QtProgram.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using kestrin::QtDialogWindow;
using kestrin::RunQtProgram;
using kestrin::SystemFolders;
using kestrin::kDefineFileName;
using kestrin::kSettingsFileName;
using namespace kestrin::test;
namespace fs = std::filesystem;

namespace {

// Compared whole with the status label, line break included, so a change to the label's wording or
// to the number of example materials fails three tests here.
const QString kExamplesLoaded = QStringLiteral("--Status--\nMaterials Loaded: 7");

// The files in a folder, to show that a run wrote nothing there.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename());
    // A directory iterator gives entries in no fixed order; sorted, two listings of an unchanged
    // folder compare equal.
    std::sort(files.begin(), files.end());
    return files;
}

// What the program showed on one run.
class SeenRun {
public:
    // Both scripts run later, from the event loops of the windows during Run, so useChooser is
    // captured by value: the parameter itself is gone by then.
    explicit SeenRun(std::function<void(QFileDialog&)> useChooser)
        : chooser_([this, useChooser](QFileDialog& chooser) {
              // The title is read first because useChooser may close the chooser.
              chooserTitle_ = chooser.windowTitle();
              useChooser(chooser);
          }),
          dialog_([this](QtDialogWindow& window) {
              // The text is taken while the window is open; reject then ends its modal loop, which
              // lets Run return.
              status_ = window.findChild<QLabel*>(QStringLiteral("statusText"))->text();
              window.reject();
          })
    {
    }

    // Blocks until the program ends and gives its exit status; the accessors below are meant for
    // afterwards. Use a SeenRun for one run only: each WhenShown acts on the first window it sees,
    // so nothing would close the windows of a second run.
    int Run(std::vector<std::string> arguments = {})
    {
        SystemFolders folders;
        return RunQtProgram(std::move(arguments), folders);
    }

    bool chooserShown() const { return chooser_.shown(); }
    const QString& chooserTitle() const { return chooserTitle_; }
    bool dialogShown() const { return dialog_.shown(); }
    const QString& status() const { return status_; }
    const std::vector<SeenBox>& boxes() const { return answerer_.seen(); }

private:
    CapturedDiagnostics quiet_;
    // One answer is enough for the single box a test may expect. A second box would be closed with
    // its default button and still be counted in boxes().
    MessageBoxAnswerer answerer_{{QMessageBox::Ok}};
    // The two strings stand before chooser_ and dialog_, whose scripts write to them, so they are
    // built earlier and destroyed later.
    QString chooserTitle_;
    QString status_;
    WhenShown<QFileDialog> chooser_;
    WhenDialogShows dialog_;
};

// Finds the name field by the object name Qt gives it inside its own QFileDialog; a native chooser
// has no such child.
void TypePathAndPressEnter(QFileDialog& chooser, const fs::path& folder)
{
    auto* nameEdit = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // A failed QVERIFY returns from this helper only, not from the test. WhenShown then closes the
    // chooser that was left open, so the run still ends.
    QVERIFY(nameEdit);
    nameEdit->setText(QFile::decodeName(QByteArray::fromStdString(folder.string())));
    QTest::keyClick(nameEdit, Qt::Key_Return);
}

void PressCancel(QFileDialog& chooser)
{
    auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    buttons->button(QDialogButtonBox::Cancel)->click();
}

// For runs where no chooser should open. If one does, WhenShown closes it and chooserShown() fails
// the test instead of leaving it waiting.
void DoNothing(QFileDialog&) {}

// Sends what the program writes on standard error to a file while it lives.
class StandardErrorToFile {
public:
    // The duplicate is taken before descriptor 2 is redirected, as it is the only way back to the
    // old target.
    explicit StandardErrorToFile(const fs::path& file) : saved_(dup(STDERR_FILENO))
    {
        // Text still buffered belongs to the old target and has to leave before the switch.
        std::fflush(stderr);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StandardErrorToFile()
    {
        // Flushed while descriptor 2 still points to the file, so the last output lands there and
        // not on the restored standard error.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StandardErrorToFile(const StandardErrorToFile&) = delete;
    StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;

private:
    int saved_;
};

}  // namespace

class QtProgramTest : public QObject {
    Q_OBJECT

private slots:
    void withoutFilesTheChosenFolderIsOpened();
    void cancelledChooserEndsQuietly();
    void folderWithTheDefineFileOpensWithoutAsking();
    void argumentOpensItsFolderWithoutAsking();
    void badArgumentShowsOneBoxAndNothingElse();
    void craftedPendingRecordIsLeftAsItIs();
};

void QtProgramTest::withoutFilesTheChosenFolderIsOpened()
{
    ExampleFolder mods;
    // Made after mods, which is a ScratchFolder too, so that this empty folder is the working
    // directory when the program starts.
    ScratchFolder startedIn;
    SeenRun run([&mods](QFileDialog& chooser) { TypePathAndPressEnter(chooser, mods.path()); });

    QCOMPARE(run.Run(), 0);
    QVERIFY(run.chooserShown());
    QCOMPARE(run.chooserTitle(), QString::fromUtf8(kestrin::start_texts::kChooseFolderTitle));
    QVERIFY(run.dialogShown());
    QCOMPARE(run.status(), kExamplesLoaded);
    QVERIFY(run.boxes().empty());
    QVERIFY(fs::equivalent(fs::current_path(), startedIn.path()));
    QVERIFY(FilesIn(startedIn.path()).empty());
}

void QtProgramTest::cancelledChooserEndsQuietly()
{
    ScratchFolder startedIn;
    SeenRun run(PressCancel);

    // Cancelling is a normal end with status 0, unlike the bad argument below, which gives 1.
    QCOMPARE(run.Run(), 0);
    QVERIFY(run.chooserShown());
    QVERIFY(!run.dialogShown());
    QVERIFY(run.boxes().empty());
    QVERIFY(fs::equivalent(fs::current_path(), startedIn.path()));
    QVERIFY(FilesIn(startedIn.path()).empty());
}

void QtProgramTest::folderWithTheDefineFileOpensWithoutAsking()
{
    ExampleFolder mods;
    SeenRun run(DoNothing);

    QCOMPARE(run.Run(), 0);
    QVERIFY(!run.chooserShown());
    QCOMPARE(run.status(), kExamplesLoaded);
}

void QtProgramTest::argumentOpensItsFolderWithoutAsking()
{
    ExampleFolder mods;
    ScratchFolder startedIn;
    SeenRun run(DoNothing);

    // The argument names a file, and the folder holding it is opened; the last test passes a
    // folder itself.
    QCOMPARE(run.Run({(mods.path() / "MaterialManagerDefine.con").string()}), 0);
    QVERIFY(!run.chooserShown());
    QCOMPARE(run.status(), kExamplesLoaded);
    QVERIFY(fs::equivalent(fs::current_path(), startedIn.path()));
}

void QtProgramTest::badArgumentShowsOneBoxAndNothingElse()
{
    ExampleFolder mods;
    const std::vector<fs::path> before = FilesIn(mods.path());
    SeenRun run(DoNothing);

    // The working directory holds the example files, yet a path that does not exist ends the run
    // instead of falling back to them.
    QCOMPARE(run.Run({"gone"}), 1);
    QVERIFY(!run.chooserShown());
    QVERIFY(!run.dialogShown());
    // Checked before front(), which is undefined on an empty vector; a failed QCOMPARE leaves the
    // test here.
    QCOMPARE(run.boxes().size(), std::size_t{1});
    const SeenBox& box = run.boxes().front();
    QCOMPARE(box.caption, QStringLiteral("ERROR!"));
    QCOMPARE(box.text, QString::fromUtf8(kestrin::start_texts::kNoSuchPath) + QStringLiteral("gone\n"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QVERIFY(fs::equivalent(fs::current_path(), mods.path()));
    QCOMPARE(FilesIn(mods.path()), before);
}

// A mod folder from anyone, with a crafted file at the pending record's
// name: the program's start, which may repair, acts on none of them.
void QtProgramTest::craftedPendingRecordIsLeftAsItIs()
{
    for (const HostileRecord& record : HostileRecords()) {
        TemporaryFolder root;
        const HostileScene scene = MakeHostileScene(root.path() / "mod", root.path() / "outside");
        // Planted before the snapshots, so the crafted file is part of entriesBefore and its
        // removal would show as a difference.
        record.plant(scene);
        const std::vector<std::string> outsideBefore = FolderEntries(scene.outside);
        const std::string victims = ReadFile(scene.outside / "victimA") + ReadFile(scene.outside / "victimB") +
                                    ReadFile(scene.outside / "sibling" / kSettingsFileName);
        const std::vector<std::string> entriesBefore = FolderEntries(scene.folder);
        const std::string pairBefore = ReadFile(scene.folder / kDefineFileName) +
                                       ReadFile(scene.folder / kSettingsFileName);
        ScratchFolder startedIn;
        SeenRun run(DoNothing);

        std::string said;
        int status = 0;
        {
            // The file lies in root, beside both watched folders, so it does not alter their
            // listings. The inner block ends the redirection, and with it flushes the output,
            // before the file is read.
            const StandardErrorToFile captured(root.path() / "said");
            status = run.Run({scene.folder.string()});
        }
        said = ReadFile(root.path() / "said");

        QVERIFY2(status == 0, record.name);
        QVERIFY2(run.dialogShown(), record.name);
        QCOMPARE(FolderEntries(scene.outside), outsideBefore);
        QCOMPARE(ReadFile(scene.outside / "victimA") + ReadFile(scene.outside / "victimB") +
                     ReadFile(scene.outside / "sibling" / kSettingsFileName),
                 victims);
        QCOMPARE(FolderEntries(scene.folder), entriesBefore);
        QCOMPARE(ReadFile(scene.folder / kDefineFileName) + ReadFile(scene.folder / kSettingsFileName), pairBefore);
        // Each record carries its own reason: the refusal must come from the check that record is
        // aimed at, not from just any check.
        const std::string line = std::string("kestrin: .MaterialManager.kestrin-pending is not a record of a save of "
                                             "this folder (") + record.why + "): left as it is\n";
        QVERIFY2(said.find(line) != std::string::npos, (std::string(record.name) + ": " + said).c_str());
    }
}

// Creates the application object before the slots run; the event filters of the helpers are
// installed on it.
QTEST_MAIN(QtProgramTest)
#include "QtProgramTest.moc"
