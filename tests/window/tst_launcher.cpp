// The start-up and help windows with the real label entry window behind "作成", wired as the
// program wires them: one window of each kind, closing one leaves the others, records survive.

#include "ScriptedDialogs.h"
#include "startup/Startup.h"
#include "window/HelpWindow.h"
#include "window/LabelEntryForm.h"
#include "window/LauncherForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace shelflabels;

namespace {
// Searches all descendants by object name, not by caption. The result is null when no push button
// has that name, so a caller that uses it at once relies on the name existing in the window.
QPushButton *button(QWidget &window, const char *name)
{
    return window.findChild<QPushButton *>(QString::fromLatin1(name));
}

// topLevelWidgets() also lists windows that were made but are hidden, so the visibility test is
// what limits the result to windows on the screen.
QWidgetList visibleWindows()
{
    QWidgetList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            shown << w;
    return shown;
}

// Counts by type and includes hidden windows, so a second entry window that was created but not
// shown would still raise the count.
int entryWindowCount()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += dynamic_cast<LabelEntryForm *>(w) ? 1 : 0;
    return count;
}
}  // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void windowAsDesigned();
    void addressButtonOpensItsAddress_data();
    void addressButtonOpensItsAddress();
    void addressNothingOpensIsShown();
    void createTwiceGivesOneEntryWindowNotReloaded();
    void reopenedEntryWindowShowsKeptRecordsUntitled();
    void closingTheLauncherLeavesTheOtherWindows();
    void helpWindowExistsOnce();
    void helpSentenceNamesTheManualButton();
    void manualAddressChoice_data();
    void manualAddressChoice();
    void manualFoundBesideInstalledProgram();
    void defaultAddressOpensAnExistingManual();

private:
    // Lives as long as the test object, so the configuration folder stays in place through all the
    // tests and is removed with the object.
    QTemporaryDir m_config;
};

void TestLauncher::initTestCase()
{
    // Set before setUpApplication(), so that whatever the set-up resolves through this variable
    // lands in the temporary folder instead of the user's own configuration.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

// QtTest runs this after each test function and after each data row, including failed ones, so a
// window left open cannot be counted by the next test.
void TestLauncher::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
}

void TestLauncher::windowAsDesigned()
{
    ScriptedDialogs dialogs;
    // The second argument is what Command1 runs. Tests that do not press that button pass an empty
    // function.
    LauncherForm launcher(dialogs, [] {});
    QCOMPARE(launcher.objectName(), QStringLiteral("LauncherForm"));
    QCOMPARE(launcher.windowTitle(), QStringLiteral("ソルビナ(A4-30面版） Ver 1.1"));
    QCOMPARE(button(launcher, "Command1")->text(), QStringLiteral("作成"));
    QCOMPARE(button(launcher, "Command4")->text(), QStringLiteral("終了"));
    auto *help = launcher.findChild<QAction *>(QStringLiteral("HELP1"));
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("使い方"));
    QVERIFY(launcher.menuBar()->actions().contains(help));
    // The pictures come from the resources linked out of a static library.
    QVERIFY(!launcher.findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().isNull());
    QVERIFY(!button(launcher, "Command1")->icon().isNull());
    // The window is not shown in this test, so the size must already hold after construction.
    // Measuring the central widget keeps the menu bar and the frame out of the number.
    QCOMPARE(launcher.centralWidget()->size(), QSize(678, 511));
    QVERIFY(!QGuiApplication::windowIcon().isNull());
}

void TestLauncher::addressButtonOpensItsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("caption");
    // The folder name has a space and Japanese characters on purpose: the address has to come
    // through setWebAddress() and the click exactly as this string spells it.
    const QString manual =
        QUrl::fromLocalFile(QStringLiteral("/opt/棚札 manual/index.html")).toString();
    QTest::newRow("web") << QStringLiteral("https://example.org/shelflabels/")
                         << QStringLiteral("https://example.org/shelflabels/");
    // A file address says nothing to a clerk and runs past the button.
    QTest::newRow("shipped manual") << manual << QStringLiteral("使い方マニュアルを開く");
    // "&" would be taken for a mnemonic and vanish from the caption.
    QTest::newRow("query with ampersand") << QStringLiteral("https://example.org/?a=1&b=2")
                                          << QStringLiteral("https://example.org/?a=1&b=2");
}

void TestLauncher::addressButtonOpensItsAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, caption);
    ScriptedDialogs dialogs;
    LauncherForm launcher(dialogs, [] {});
    launcher.setWebAddress(address);
    launcher.show();
    QPushButton *command5 = button(launcher, "Command5");
    QString shown = command5->text();
    // A doubled "&" is how a button shows a single one. The text "?a=1&&b=2" becomes "?a=1&b=2"
    // here and can be compared with the expected caption; rows without "&" are unchanged.
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    QCOMPARE(shown, caption);
    // The tooltip carries the full address even in the row where the caption is a sentence in its
    // place.
    QCOMPARE(command5->toolTip(), address);
    QTest::mouseClick(command5, Qt::LeftButton);
    // Comparing the whole list proves that one click opens one address, not merely that the
    // address is among those opened.
    QCOMPARE(dialogs.openedUrls, QStringList{address});
    // The whole caption is readable on the button, inside the window.
    QVERIFY(command5->width() >= command5->fontMetrics().horizontalAdvance(caption));
    // right() is left + width - 1, so in an area 678 wide the last pixel inside is 677 and a
    // strict comparison still lets the button reach the edge.
    QVERIFY(command5->geometry().right() < launcher.centralWidget()->width());
    QVERIFY(dialogs.asked.isEmpty());
}

void TestLauncher::addressNothingOpensIsShown()
{
    ScriptedDialogs dialogs;
    // The scripted dialogs now report that the address could not be opened, yet they still record
    // the attempt in openedUrls.
    dialogs.urlsOpen = false;
    LauncherForm launcher(dialogs, [] {});
    const QString manual = QUrl::fromLocalFile(QStringLiteral("/opt/manual/index.html")).toString();
    launcher.setWebAddress(manual);
    launcher.show();
    QTest::mouseClick(button(launcher, "Command5"), Qt::LeftButton);
    QCOMPARE(dialogs.openedUrls, QStringList{manual});
    // A failed QCOMPARE leaves the function, so the size check also guards the asked[0] accesses
    // below.
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].kind, QStringLiteral("message"));
    QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("開けるプログラムが見つかりません")));
    QVERIFY(dialogs.asked[0].text.contains(manual));
}

void TestLauncher::createTwiceGivesOneEntryWindowNotReloaded()
{
    ScriptedDialogs dialogs;
    LabelEntryForm entry(&dialogs);
    // The function holds a reference to entry. Because entry is declared before launcher, it is
    // destroyed after it and the reference stays valid for the launcher's whole life.
    LauncherForm launcher(dialogs, [&entry] { entry.openFromLauncher(); });
    launcher.show();
    QVERIFY(!entry.isVisible());

    QTest::mouseClick(button(launcher, "Command1"), Qt::LeftButton);
    QVERIFY(entry.isVisible());
    // "[*]" is Qt's place for the modified mark. windowTitle() returns it literally, although the
    // title bar does not show it.
    QCOMPARE(entry.windowTitle(), QStringLiteral("ミルタ入力画面  無題[*]"));
    // A Load would bring label 1 and "無題" back; the second press must only raise the window.
    entry.sheet().current = 7;
    // Together with label 7 this title serves as a marker: a reload would overwrite both, so
    // finding them unchanged below shows that nothing was loaded.
    entry.setWindowTitle(QStringLiteral("ミルタ入力画面  /tmp/a.csv"));
    QTest::mouseClick(button(launcher, "Command1"), Qt::LeftButton);
    QCOMPARE(entryWindowCount(), 1);
    QVERIFY(entry.isVisible());
    QCOMPARE(entry.sheet().current, qint16(7));
    QCOMPARE(entry.windowTitle(), QStringLiteral("ミルタ入力画面  /tmp/a.csv"));
}

void TestLauncher::reopenedEntryWindowShowsKeptRecordsUntitled()
{
    ScriptedDialogs dialogs;
    LabelEntryForm entry(&dialogs);
    LauncherForm launcher(dialogs, [&entry] { entry.openFromLauncher(); });
    launcher.show();
    QTest::mouseClick(button(launcher, "Command1"), Qt::LeftButton);
    // record() gives a reference into the sheet, so these lines fill the records without passing
    // through the input boxes. The box texts checked later can therefore only come from the
    // reopened window reading its records.
    record(entry.sheet(), 1).jan = QStringLiteral("4901234567894");
    record(entry.sheet(), 1).productName = QStringLiteral("国産もち米");
    record(entry.sheet(), 2).productName = QStringLiteral("新潟こしひかり");
    // Label 2 and a file title are set so that the return to label 1 and "無題" after reopening is a
    // visible change.
    entry.sheet().current = 2;
    entry.sheet().title = QStringLiteral("/tmp/labels.csv");

    // The window's own 終了 closes it without a question and keeps the records.
    QTest::mouseClick(button(entry, "Command1"), Qt::LeftButton);
    QVERIFY(!entry.isVisible());
    QVERIFY(launcher.isVisible());
    QVERIFY(dialogs.asked.isEmpty());

    QTest::mouseClick(button(launcher, "Command1"), Qt::LeftButton);
    QVERIFY(entry.isVisible());
    QCOMPARE(entry.sheet().current, qint16(1));
    QCOMPARE(entry.windowTitle(), QStringLiteral("ミルタ入力画面  無題[*]"));
    QCOMPARE(entry.box(EntryBox::Jan)->text(), QStringLiteral("4901234567894"));
    QCOMPARE(entry.box(EntryBox::ProductName)->text(), QStringLiteral("国産もち米"));
    // Label 2 is not the one on display after reopening, so its record is read from the sheet
    // instead of from a box.
    QCOMPARE(record(entry.sheet(), 2).productName, QStringLiteral("新潟こしひかり"));
}

void TestLauncher::closingTheLauncherLeavesTheOtherWindows()
{
    ScriptedDialogs dialogs;
    LabelEntryForm entry(&dialogs);
    LauncherForm launcher(dialogs, [&entry] { entry.openFromLauncher(); });
    launcher.show();
    QTest::mouseClick(button(launcher, "Command1"), Qt::LeftButton);
    launcher.findChild<QAction *>(QStringLiteral("HELP1"))->trigger();

    QTest::mouseClick(button(launcher, "Command4"), Qt::LeftButton);
    QVERIFY(!launcher.isVisible());
    QVERIFY(entry.isVisible());
    // Closing only hid the launcher, which is a local object here, so it can still be asked for
    // its help window.
    QVERIFY(launcher.helpWindow()->isVisible());
    // Qt ends the program when the last window that counts closes: the entry window counts,
    // the help window does not, so it never keeps the program running on its own.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QVERIFY(entry.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!launcher.helpWindow()->testAttribute(Qt::WA_QuitOnClose));

    entry.close();
    launcher.helpWindow()->close();
    // Looks at the whole application, so a window left over from anywhere would fail this, not
    // just the two closed above.
    QVERIFY(visibleWindows().isEmpty());
}

void TestLauncher::helpWindowExistsOnce()
{
    ScriptedDialogs dialogs;
    LauncherForm launcher(dialogs, [] {});
    launcher.show();
    // The help window is made on the first use of the menu entry, so the pointer is null until
    // then.
    QVERIFY(!launcher.helpWindow());
    QAction *help = launcher.findChild<QAction *>(QStringLiteral("HELP1"));
    help->trigger();
    HelpWindow *first = launcher.helpWindow();
    QVERIFY(first && first->isVisible());
    first->close();
    help->trigger();
    help->trigger();
    // The same pointer after a close and two more triggers shows that closing hides the window
    // without deleting it, and that later triggers show it again.
    QCOMPARE(launcher.helpWindow(), first);
    QVERIFY(first->isVisible());
    int helpWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == QStringLiteral("help01") ? 1 : 0;
    QCOMPARE(helpWindows, 1);

    QCOMPARE(first->windowTitle(), QStringLiteral("使い方"));
    const auto *label1 = first->findChild<QLabel *>(QStringLiteral("Label1"));
    const auto *label2 = first->findChild<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(label1->text(), QStringLiteral("使い方やバージョンアップについては"));
    // It names the button as the button reads.
    const QString button = launcher.findChild<QPushButton *>(QStringLiteral("Command5"))->text();
    // No address was set in this test, so the caption depends on the launcher's default address.
    // The expected sentence is chosen from the caption actually shown, so either kind of address
    // is accepted.
    QCOMPARE(label2->text(),
             button == QStringLiteral("使い方マニュアルを開く")
                 ? QStringLiteral("画面の上の「使い方マニュアルを開く」をクリックしてください")
                 : QStringLiteral("画面の上のＵＲＬをクリックしてください"));
    // Neither sentence is cut off, whatever font the desktop gives.
    for (const QLabel *label : {label1, label2}) {
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->geometry().right() < first->width());
    }

    // Escape closes it.
    QTest::keyClick(first, Qt::Key_Escape);
    QVERIFY(!first->isVisible());
}

void TestLauncher::helpSentenceNamesTheManualButton()
{
    // The help window is built directly from a caption, which covers both sentences whatever
    // default address the machine gives.
    const HelpWindow shipped(QStringLiteral("使い方マニュアルを開く"));
    QCOMPARE(shipped.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("画面の上の「使い方マニュアルを開く」をクリックしてください"));
    const HelpWindow web(QStringLiteral("https://example.org/shelflabels/"));
    QCOMPARE(web.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("画面の上のＵＲＬをクリックしてください"));
}

void TestLauncher::manualAddressChoice_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("candidates");  // "+" in front: the file exists
    QTest::addColumn<int>("chosen");              // index into candidates; -1: configured

    QTest::newRow("configured wins")
        << QStringLiteral("https://example.org/") << QStringList{QStringLiteral("+a.html")} << -1;
    // The second and third files both exist and index 1 is expected, so the order of the list
    // decides.
    QTest::newRow("first existing")
        << QString()
        << QStringList{QStringLiteral("a.html"), QStringLiteral("+b.html"),
                       QStringLiteral("+c.html")}
        << 1;
    QTest::newRow("none exists: where it belongs")
        << QString() << QStringList{QStringLiteral("a.html"), QStringLiteral("b.html")} << 0;
    QTest::newRow("a folder is no manual")
        << QString() << QStringList{QStringLiteral("+dir/"), QStringLiteral("+b.html")} << 1;
}

void TestLauncher::manualAddressChoice()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, candidates);
    QFETCH(int, chosen);
    // The function runs once for each row, so every row starts with an empty folder and files from
    // an earlier row cannot count as existing.
    QTemporaryDir dir;
    QStringList paths;
    for (QString name : candidates) {
        const bool exists = name.startsWith(QLatin1Char('+'));
        // Strips the mark from the loop's own copy: "+b.html" becomes "b.html" and is created,
        // while "a.html" loses nothing and stays absent.
        name.remove(0, exists ? 1 : 0);
        const QString path = dir.filePath(name);
        if (exists && name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(path));
        else if (exists) {
            // Opening for writing is enough to create an empty file; the destructor closes it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Cleaning drops the trailing slash, so "dir/" is passed on as a path ending in "dir".
        // Only a look at the disk can then tell that it is a folder.
        paths << QDir::cleanPath(path);
    }
    // For "first existing", chosen is 1 and the result is the file address of b.html. With -1 the
    // configured text is expected back unchanged, not converted to a file address.
    const QString expected =
        chosen < 0 ? configured : QUrl::fromLocalFile(paths.at(chosen)).toString();
    QCOMPARE(chooseManualAddress(configured, paths), expected);
}

void TestLauncher::manualFoundBesideInstalledProgram()
{
    // A package built for /usr from a tree configured for /usr/local still finds its manual.
    const QStringList paths = manualCandidatePaths(QStringLiteral("/opt/somewhere/bin"));
    QVERIFY(!paths.isEmpty());
    // The program folder's last part, "bin", is replaced by "share/doc/…". The comparison is on
    // plain text, so a path still containing ".." would not match.
    QCOMPARE(paths.first(),
             QStringLiteral("/opt/somewhere/share/doc/shelflabels/manual/index.html"));
}

void TestLauncher::defaultAddressOpensAnExistingManual()
{
    // Run from the build tree, the button leads to the manual of the sources.
    const QUrl url(defaultManualAddress());
    QVERIFY(url.isLocalFile());
    QVERIFY(QFile::exists(url.toLocalFile()));
    QFile manual(url.toLocalFile());
    // exists() is also true for a folder, which cannot be opened for reading, so this step makes
    // sure the address leads to a file.
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(manual.readAll()).contains(QStringLiteral("使い方")));
}

// Creates the QApplication before the test object runs, which is why initTestCase() can already
// use qApp.
QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
