// The program's Qt dialogs as a clerk meets them: the font dialog offers Japanese faces only,
// and the file dialogs start where the last label file was, else in the documents folder.

#include "ScriptedDialogs.h"
#include "startup/Startup.h"
#include "view/Dialogs.h"
#include "window/LabelEntryForm.h"
#include "window/ProgramSettings.h"
#include "window/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace shelflabels;

namespace {
// Runs once the modal dialog that the next call opens is up, then the dialog is closed
// unless the step accepted it.
template <class Dialog> void whenDialogOpens(std::function<void(Dialog &)> step)
{
    // The zero timer is queued before the modal call and fires inside that dialog's own event
    // loop, so this helper must come before the call that opens the dialog: that call blocks until
    // the dialog is closed.
    QTimer::singleShot(0, qApp, [step] {
        // The cast gives null when no modal dialog is up or when it is of another kind than the
        // test named, and the check below then fails.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        step(*dialog);
        // An accepted dialog is already hidden. Rejecting it as well would turn its result into a
        // cancel, so only one that still shows is closed here.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The display texts of the first column, in the order of the model.
QStringList rows(const QListView &view)
{
    QStringList out;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        out << view.model()->index(r, 0).data().toString();
    return out;
}

QString startFolderOfOpenDialog()
{
    QtDialogs dialogs;
    // Filled through the reference while openFileName() below is still running, so it is set by
    // the time that call returns.
    QString shown;
    whenDialogOpens<QFileDialog>(
        [&shown](QFileDialog &d) { shown = QDir(d.directory()).absolutePath(); });
    // The step only reads the folder and does not accept, so the dialog is closed as a cancel and
    // no file is chosen.
    dialogs.openFileName(labelFileFilters());
    return shown;
}
}  // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fontDialogOffersJapaneseFacesOnly();
    void printedLengthsDialog();
    void fileDialogsStartFolder_data();
    void fileDialogsStartFolder();
    void savedFileFolderIsWhereTheNextDialogStarts();
    void openedFileFolderIsWhereTheNextDialogStarts();

private:
    // Serves as the home folder for the whole run. What one test leaves in it is there for the
    // next, apart from what init() removes.
    QTemporaryDir m_home;
    // Kept apart from the home folder, so a dialog that started in the working directory would
    // show a path that no test expects.
    QTemporaryDir m_workingDirectory;
};

void TestQtDialogs::initTestCase()
{
    // The home and configuration folders are redirected before setUpApplication(), so that paths
    // looked up from then on lie in the temporary folder and not in the tester's own.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
    // The dialogs must never start where the program was started.
    QVERIFY(QDir::setCurrent(m_workingDirectory.path()));
    setUpApplication(*qApp);
}

void TestQtDialogs::init()
{
    // init() runs before each data row too. The "first start" row makes the Documents folder, and
    // the "no documents folder" row after it needs it gone.
    QFile::remove(programSettingsFile());
    QDir(m_home.filePath(QStringLiteral("Documents"))).removeRecursively();
}

void TestQtDialogs::fontDialogOffersJapaneseFacesOnly()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    // A precondition: the step below recognises the list of families by this face, so without it
    // there would be nothing to test.
    QVERIFY2(japanese.contains(QStringLiteral("IPAMincho")), "fonts-ipafont-mincho missing");
    QtDialogs dialogs;
    QStringList listed;
    QString sample;
    int sampleHeight = 0;
    int sampleTextHeight = 0;
    bool systemsOffered = true;
    // The step only gathers values and the checks follow once the dialog is closed, since a
    // failing check in the step would leave the step and not the test.
    whenDialogOpens<QFontDialog>([&](QFontDialog &d) {
        // The dialog has list views for styles and sizes as well; the one with the families is
        // found by its content.
        for (const QListView *view : d.findChildren<QListView *>())
            if (rows(*view).contains(QStringLiteral("IPAMincho")))
                listed = rows(*view);
        const auto *sampleEdit =
            d.findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"));
        sample = sampleEdit->text();
        sampleHeight = sampleEdit->height();
        sampleTextHeight = sampleEdit->fontMetrics().height();
        // Asks whether the box would show along with the dialog, which is false once it has been
        // hidden on purpose.
        systemsOffered = d.findChild<QComboBox *>()->isVisibleTo(&d);
        // Another face and size than the 9 pt IPAMincho passed in, so the result can only match if
        // it comes from the dialog.
        d.setCurrentFont(QFont(QStringLiteral("IPAPGothic"), 12));
        d.accept();
    });
    const std::optional<FontChoice> chosen =
        dialogs.chooseFont(FontChoice{QStringLiteral("IPAMincho"), 9, false, false});
    QVERIFY(!listed.isEmpty());
    for (const QString &family : listed)
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
                 qPrintable(family));
    QVERIFY(listed.contains(QStringLiteral("IPAPGothic")));
    QCOMPARE(sample, QStringLiteral("棚札 ラベル 123"));
    // The sample shows in the dialog, not squeezed to nothing.
    QVERIFY2(sampleHeight >= sampleTextHeight, qPrintable(QString::number(sampleHeight)));
    QVERIFY(!systemsOffered);
    QVERIFY(chosen);
    QCOMPARE(chosen->name, QStringLiteral("IPAPGothic"));
    QCOMPARE(chosen->size, 12.0);
}

void TestQtDialogs::printedLengthsDialog()
{
    QtDialogs dialogs;
    QString title;
    whenDialogOpens<QDialog>([&](QDialog &d) {
        title = d.windowTitle();
        auto *across = d.findChild<QDoubleSpinBox *>(QStringLiteral("横"));
        auto *down = d.findChild<QDoubleSpinBox *>(QStringLiteral("縦"));
        // A failure here leaves only the step. The dialog is then still open and gets rejected, so
        // the test fails again on the empty answer instead of hanging.
        QVERIFY(across && down);
        // It opens on the rulers' own lengths, to a tenth of a millimetre.
        QCOMPARE(across->value(), 150.0);
        QCOMPARE(down->value(), 250.0);
        QCOMPARE(across->decimals(), 1);
        // One length goes down and the other up, so the two cannot be swapped on the way back
        // without a mismatch.
        across->setValue(149.2);
        down->setValue(251.0);
        d.accept();
    });
    const std::optional<PrintedLengths> measured =
        dialogs.askPrintedLengths(QStringLiteral("Office-Laser"), 150, 250);
    QCOMPARE(title, QStringLiteral("印刷の補正"));
    QVERIFY(measured);
    QCOMPARE(measured->horizontal, 149.2);
    QCOMPARE(measured->vertical, 251.0);
    // Closed without OK, it changes nothing.
    whenDialogOpens<QDialog>([](QDialog &) {});
    // The empty step accepts nothing, so the helper rejects the dialog and the answer must be
    // empty.
    QVERIFY(!dialogs.askPrintedLengths(QStringLiteral("Office-Laser"), 150, 250));
}

void TestQtDialogs::fileDialogsStartFolder_data()
{
    QTest::addColumn<bool>("documentsExist");
    QTest::addColumn<QString>("remembered");  // under the home folder; empty: none
    QTest::addColumn<bool>("rememberedExists");
    QTest::addColumn<QString>("expected");  // under the home folder; "." is the home folder

    QTest::newRow("first start") << true << QString() << false << QStringLiteral("Documents");
    QTest::newRow("no documents folder") << false << QString() << false << QStringLiteral(".");
    // The remembered folder wins although Documents exists, and its nested Japanese name has to
    // come back unharmed.
    QTest::newRow("last file's folder")
        << true << QStringLiteral("棚札/十二月") << true << QStringLiteral("棚札/十二月");
    QTest::newRow("last file's folder is gone")
        << true << QStringLiteral("old") << false << QStringLiteral("Documents");
}

void TestQtDialogs::fileDialogsStartFolder()
{
    QFETCH(bool, documentsExist);
    QFETCH(QString, remembered);
    QFETCH(bool, rememberedExists);
    QFETCH(QString, expected);
    const QDir home(m_home.path());
    if (documentsExist)
        QVERIFY(home.mkpath(QStringLiteral("Documents")));
    if (!remembered.isEmpty()) {
        // The folder must exist, be remembered and only then be removed: that order gives the row
        // where the remembered folder is gone. The file labels.csv itself is never made.
        QVERIFY(home.mkpath(remembered));
        rememberFileFolder(home.filePath(remembered + QStringLiteral("/labels.csv")));
        if (!rememberedExists)
            QVERIFY(QDir(home.filePath(remembered)).removeRecursively());
    }
    // Cleaning turns the home folder followed by "/." into the plain home folder, the form in
    // which the dialog's path is read.
    const QString want = QDir::cleanPath(home.filePath(expected));
    QCOMPARE(startFolderOfOpenDialog(), want);
    QtDialogs dialogs;
    QString shown;
    whenDialogOpens<QFileDialog>(
        [&shown](QFileDialog &d) { shown = QDir(d.directory()).absolutePath(); });
    dialogs.saveFileName(labelFileFilters(), QString());
    QCOMPARE(shown, want);
}

void TestQtDialogs::savedFileFolderIsWhereTheNextDialogStarts()
{
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("週末セール"));
    whenDialogOpens<QFileDialog>([&path](QFileDialog &d) {
        // An absolute path takes the dialog out of its start folder, which is what the next dialog
        // has to follow.
        d.selectFile(path);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&d, "accept");
    });
    QtDialogs dialogs;
    const std::optional<QString> chosen = dialogs.saveFileName(labelFileFilters(), QString());
    QVERIFY(chosen);
    // Only the folder is compared; the file name was typed without a suffix and may come back with
    // one.
    QCOMPARE(QFileInfo(*chosen).absolutePath(), QDir(elsewhere.path()).absolutePath());
    // Another dialog object, as after a new start of the program.
    QCOMPARE(startFolderOfOpenDialog(), QDir(elsewhere.path()).absolutePath());
}

void TestQtDialogs::openedFileFolderIsWhereTheNextDialogStarts()
{
    // A file named on the command line is opened without a dialog.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("labels.csv"));
    QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/files_golden.csv"), path));
    // The form gets scripted dialogs, so the QtDialogs object made afterwards can know the folder
    // only from what opening the file left behind.
    ScriptedDialogs scripted;
    LabelEntryForm form(&scripted);
    form.load();
    form.openFile(path);
    QCOMPARE(form.savePath(), path);
    QCOMPARE(startFolderOfOpenDialog(), QDir(elsewhere.path()).absolutePath());
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
