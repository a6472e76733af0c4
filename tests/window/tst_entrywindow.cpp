// The label entry window as a user meets it: captions, controls, the Load and the shortcuts.

#include "EntryWindowDriver.h"
#include "ScriptedDialogs.h"
#include "render/SheetRenderer.h"
#include "startup/Startup.h"
#include "window/LabelEntryForm.h"
#include "window/PreviewPicture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

// Builds the real label entry form, mostly with ScriptedDialogs in place of real dialogs, and
// checks it from outside through object names, box contents and the sheet behind it. The static
// checks on captions, panel buttons and shortcuts need only a constructed form; those on focus,
// typing and the picture call load() and then show() first, in that order. The focus tests follow
// a text from an entry box into the current label's record, whichever control takes over. The last
// test runs two driven windows side by side and compares their pictures after each step.
class TestEntryWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void afterLoad();
    void captionsThatAreEasyToGetWrong_data();
    void captionsThatAreEasyToGetWrong();
    void everyElementPanelHasItsControls_data();
    void everyElementPanelHasItsControls();
    void entryBoxesKeepTheirProperties();
    void menuShortcutsWinInTheBoxes_data();
    void menuShortcutsWinInTheBoxes();
    void anotherControlTakesTheFocusFromTheBox();
    void focusHandedToAButtonDoesNotSkipTheNextStore();
    void pictureDrawnOnItsThreadShowsTheSame();

private:
    // Lives as long as the test object, so the directory outlasts the forms built in the tests and
    // is removed with its contents at the end.
    QTemporaryDir m_config;
};

void TestEntryWindow::initTestCase()
{
    // Set before the application is set up and before any form exists, so that a configuration
    // path looked up later leads to the temporary directory and not to the user's own settings.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

// Checks the form in two stages, after load() and again after show(), because the counter and the
// picture differ between them.
void TestEntryWindow::afterLoad()
{
    // Declared before the form that gets its address: locals are destroyed in reverse order, so
    // the dialogs outlive the form. The other tests keep the same order.
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    // windowTitle() returns the text as it was set, so Qt's [*] placeholder for the modified mark
    // is still in it.
    QCOMPARE(form.windowTitle(), QStringLiteral("ミルタ入力画面  無題[*]"));
    // After load() the counter has no leading space; showing the window rewrites it as " 1/30",
    // which is checked below.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("1/30"));
    QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("前候補"))->isEnabled());
    QCOMPARE(form.zoom(), 0.5);
    // The empty grid is what the picture holds once looked at, until the sheet is drawn over
    // it as the window shows.
    PreviewPicture grid;
    // Size and device pixel ratio are taken from the form's picture, since images of different
    // dimensions would never compare equal, however alike the grids are.
    grid.setPageSize(form.picture().size(), form.picture().image().devicePixelRatio());
    drawGrid(grid.surface(), form.previewGeometry());
    // A QImage held by value keeps its pixels when the picture is drawn over later, so it can
    // still serve as the "before" image once the window is shown.
    const QImage afterLoad = form.picture().image();
    QCOMPARE(afterLoad, grid.image());
    form.show();
    QCOMPARE(form.logicalFocus(), std::optional<EntryBox>(EntryBox::Jan));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral(" 1/30"));
    QVERIFY(form.picture().image() != afterLoad);
}

// The captions are compared character for character, so a trailing space, a full-width digit or
// the & of a mnemonic counts. A row's name is the object name of either a button or a menu action.
void TestEntryWindow::captionsThatAreEasyToGetWrong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("recall has its space") << "前候補"
                                          << "前候補 ";
    QTest::newRow("copy with mnemonic") << "コピー"
                                        << "前のデータをコピーする &C";
    QTest::newRow("full-width one") << "全コピー"
                                    << "１項目を全コピー";
    // The caption names the zoom a click leads to, not the present one: it reads 100% while the
    // form starts at 0.5, and clicking it gives 1.0.
    QTest::newRow("zoom") << "倍率"
                          << "倍率切替100%";
    QTest::newRow("border") << "縁取"
                            << "カラーで縁取りする";
    QTest::newRow("save pattern") << "pt保存"
                                  << "この印字位置やフォントパターンを保存しておく";
    QTest::newRow("menu preview") << "M_プレビュー"
                                  << "プレピュー(&V)";
    QTest::newRow("menu open") << "f_open"
                               << "ファィルを開く(&O)";
    QTest::newRow("menu save as") << "N_SAVE"
                                  << "名前を付けてファィルを保存(&A)";
    QTest::newRow("menu exit") << "MNUEXIT"
                               << "終了(&x)";
}

void TestEntryWindow::captionsThatAreEasyToGetWrong()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    // Buttons are tried first and actions second, so one table serves both kinds. A name that fits
    // neither ends in QFAIL, which keeps a mistyped or renamed object from passing unnoticed.
    if (auto *b = form.findChild<QPushButton *>(name))
        QCOMPARE(b->text(), caption);
    else if (auto *a = form.findChild<QAction *>(name))
        QCOMPARE(a->text(), caption);
    else
        QFAIL("no such control");
}

// A row lists buttons that must exist inside the panel; further buttons in the panel do not fail
// the test. Panels differ in what they offer, so a new row should name only what that panel has.
void TestEntryWindow::everyElementPanelHasItsControls_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Jan") << QStringLiteral("JANコード")
                         << QStringList{QStringLiteral("JAN_COLOR"),      QStringLiteral("jan_上"),
                                        QStringLiteral("jan_左"),         QStringLiteral("jan_右"),
                                        QStringLiteral("jan_下"),         QStringLiteral("jan表示"),
                                        QStringLiteral("janフォント切替")};
    QTest::newRow("Barcode") << QStringLiteral("バーコード")
                             << QStringList{QStringLiteral("bar_上"), QStringLiteral("bar_左"),
                                            QStringLiteral("bar_右"), QStringLiteral("bar_下"),
                                            QStringLiteral("BARCODE")};
    QTest::newRow("Maker") << QStringLiteral("メーカー")
                           << QStringList{QStringLiteral("メーカー_color"),
                                          QStringLiteral("maker_上"),
                                          QStringLiteral("maker_下"),
                                          QStringLiteral("メーカー表示"),
                                          QStringLiteral("メーカーフォント切替"),
                                          QStringLiteral("メーカーU表示")};
    QTest::newRow("ProductName") << QStringLiteral("品名")
                                 << QStringList{QStringLiteral("品名_color"),
                                                QStringLiteral("品名_上"),
                                                QStringLiteral("品名表示"),
                                                QStringLiteral("品名フォント切替"),
                                                QStringLiteral("品名U表示")};
    QTest::newRow("Spec") << QStringLiteral("規格")
                          << QStringList{QStringLiteral("規格_color"), QStringLiteral("規格_右"),
                                         QStringLiteral("規格表示"),
                                         QStringLiteral("規格フォント切替"),
                                         QStringLiteral("規格U表示")};
    QTest::newRow("Lot") << QStringLiteral("ロット")
                         << QStringList{QStringLiteral("色_color"), QStringLiteral("rot_左"),
                                        QStringLiteral("ロット表示"),
                                        QStringLiteral("ロットフォント切替"),
                                        QStringLiteral("ロットU表示")};
    QTest::newRow("Price") << QStringLiteral("売価")
                           << QStringList{QStringLiteral("売価_COLOR"),
                                          QStringLiteral("上"),
                                          QStringLiteral("左"),
                                          QStringLiteral("右"),
                                          QStringLiteral("下"),
                                          QStringLiteral("単価表示"),
                                          QStringLiteral("単価フォント切替")};
    QTest::newRow("Yen") << QStringLiteral("円")
                         << QStringList{QStringLiteral("円_color"), QStringLiteral("enn_上"),
                                        QStringLiteral("enn_下"), QStringLiteral("円表示"),
                                        QStringLiteral("円フォント切替")};
}

void TestEntryWindow::everyElementPanelHasItsControls()
{
    QFETCH(QString, frame);
    QFETCH(QStringList, buttons);
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    // The object name of the group box is also its visible title, so renaming one without the
    // other fails here.
    auto *group = form.findChild<QGroupBox *>(frame);
    QVERIFY(group);
    QCOMPARE(group->title(), frame);
    for (const QString &name : buttons)
        QVERIFY2(group->findChild<QPushButton *>(name), qPrintable(name));
    // The show toggle starts as "shown", the underline toggle as "not underlined".
    for (QPushButton *b : group->findChildren<QPushButton *>())
        if (b->objectName().endsWith(QStringLiteral("U表示")))
            QCOMPARE(b->text(), QStringLiteral("アンダーライン有"));
        else if (b->objectName().endsWith(QStringLiteral("表示"))
                 || b->objectName() == QStringLiteral("BARCODE"))
            QCOMPARE(b->text(), QStringLiteral("表示しない"));
}

void TestEntryWindow::entryBoxesKeepTheirProperties()
{
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    QLineEdit *jan = form.box(EntryBox::Jan);
    // The alignment is a set of flags that may hold a vertical part too, so the right-hand bit is
    // tested instead of comparing the whole value.
    QVERIFY(jan->alignment() & Qt::AlignRight);
    QVERIFY(form.box(EntryBox::Price)->alignment() & Qt::AlignRight);
    // The typing limit holds what the user types, not what the program puts in.
    QLineEdit *maker = form.box(EntryBox::Maker);
    // Eight characters are typed and six stay; the last two are dropped without disturbing the
    // earlier ones.
    QTest::keyClicks(maker, QStringLiteral("ABCDEFGH"));
    QCOMPARE(maker->text(), QStringLiteral("ABCDEF"));
    form.setBoxText(EntryBox::ProductName, QStringLiteral("とても長い品名がここにあります"));
    QCOMPARE(form.boxText(EntryBox::ProductName), QStringLiteral("とても長い品名がここにあります"));
    // Typing into a box that the program has filled past its limit must add nothing, and must not
    // cut the text back to the limit either.
    QTest::keyClicks(form.box(EntryBox::ProductName), QStringLiteral("X"));
    QCOMPARE(form.boxText(EntryBox::ProductName), QStringLiteral("とても長い品名がここにあります"));
}

// Box and key travel as int and are cast back in the test. Ctrl+V and Ctrl+A matter most here,
// because a plain QLineEdit would claim them for paste and select all, and the menu commands would
// not fire.
void TestEntryWindow::menuShortcutsWinInTheBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+V in Text1") << int(EntryBox::Jan) << int(Qt::Key_V) << "M_プレビュー";
    QTest::newRow("Ctrl+A in Text1") << int(EntryBox::Jan) << int(Qt::Key_A) << "N_SAVE";
    QTest::newRow("Ctrl+V in Text2") << int(EntryBox::Maker) << int(Qt::Key_V) << "M_プレビュー";
    QTest::newRow("Ctrl+A in Text2") << int(EntryBox::Maker) << int(Qt::Key_A) << "N_SAVE";
    // The window's undo takes back the box's own typing first, so it may take the key too.
    QTest::newRow("Ctrl+Z in Text3") << int(EntryBox::ProductName) << int(Qt::Key_Z) << "元に戻す";
    QTest::newRow("Ctrl+Y in Text5") << int(EntryBox::Price) << int(Qt::Key_Y) << "やり直し";
}

void TestEntryWindow::menuShortcutsWinInTheBoxes()
{
    QFETCH(int, box);
    QFETCH(int, key);
    QFETCH(QString, action);
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    auto *a = form.findChild<QAction *>(action);
    // Makes sure that the action really owns the key, as a box that leaves the key alone proves
    // little if no menu command is waiting for it.
    QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
    // The box must not claim the key: an override left unaccepted lets the shortcut fire.
    QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
    // sendEvent() delivers at once and leaves the event with the caller, so an event on the stack
    // is fine and its accepted state can be read on the next line.
    QApplication::sendEvent(form.box(EntryBox(box)), &override);
    QVERIFY(!override.isAccepted());
    // While an ordinary key stays the box's own.
    QKeyEvent home(QEvent::ShortcutOverride, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(form.box(EntryBox(box)), &home);
    // Guards against a box that passes the first check merely by refusing all overrides, which
    // would let shortcuts take its editing keys as well.
    QVERIFY(home.isAccepted());
}

// Leaving the price box stores the price and moves on to the next label even when the focus goes
// to a control that is not an entry box. With label 5 current, 1980 must land in record 5 and
// label 6 become current.
void TestEntryWindow::anotherControlTakesTheFocusFromTheBox()
{
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    // Made active at once, without waiting for the window system, so Qt's focus moves.
    QApplication::setActiveWindow(&form);
    // A label from the middle of the sheet is used so that the advance can be seen; on label 30
    // the current label would stay the same.
    form.sheet().current = 5;
    form.moveFocusTo(EntryBox::Price);
    form.setBoxText(EntryBox::Price, QStringLiteral("1980"));
    // Clicking into the print-position box leaves the price box as any click away does.
    form.findChild<QLineEdit *>(QStringLiteral("x座標調整"))->setFocus(Qt::MouseFocusReason);
    QCOMPARE(record(form.sheet(), 5).price, QStringLiteral("1980"));
    QCOMPARE(form.sheet().current, qint16(6));
    // logicalFocus() names the entry box the form counts as current, which is the JAN box of the
    // new label although the click was aimed at another control.
    QCOMPARE(form.logicalFocus(), std::optional<EntryBox>(EntryBox::Jan));
}

// A button that got the focus without a mouse press must leave nothing behind that makes the form
// pass over the next store. The steps therefore run in this order: focus to the button, back to an
// entry box, typing, then a command.
void TestEntryWindow::focusHandedToAButtonDoesNotSkipTheNextStore()
{
    ScriptedDialogs dialogs;
    LabelEntryForm form(&dialogs);
    form.load();
    form.show();
    QApplication::setActiveWindow(&form);
    form.sheet().current = 4;
    // Qt hands the focus back to a button after its dialog closes, without any mouse press.
    form.findChild<QPushButton *>(QStringLiteral("削除"))->setFocus(Qt::OtherFocusReason);
    form.moveFocusTo(EntryBox::ProductName);
    QTest::keyClicks(form.box(EntryBox::ProductName), QStringLiteral("apple"));
    // The mnemonic's click: the product name must be stored before the command looks.
    form.findChild<QPushButton *>(QStringLiteral("コピー"))->click();
    QCOMPARE(record(form.sheet(), 4).productName, QStringLiteral("apple"));
}

// Once the event loop runs, the picture draws what waits on a thread of its own, with that
// thread's fonts: step by step it shows what a window whose picture is drawn when looked at
// shows, through new labels, the current label's frame and a redraw of the whole at the other
// zoom.
void TestEntryWindow::pictureDrawnOnItsThreadShowsTheSame()
{
    EntryWindowDriver threaded, atOnce;
    // Applies one action to both windows and tells whether their pictures are equal. The event
    // loop runs between the two actions, so the second window's change is still waiting when
    // image() asks for it. processEvents() does not wait for another thread, so the comparison has
    // to hold whether or not that drawing has ended. The result is returned rather than verified
    // inside, because QVERIFY would only leave the lambda and let the test go on.
    const auto step = [&](const std::function<void(EntryWindowDriver &)> &action) {
        action(threaded);
        QCoreApplication::processEvents();
        action(atOnce);
        return threaded.form.picture().image() == atOnce.form.picture().image();
    };
    // An empty step compares the starting pictures, so that a later difference can be put down to
    // the step that made it.
    QVERIFY(step([](EntryWindowDriver &) {}));
    // One round fills one label: JAN code, maker and product name are typed, the boxes up to the
    // price are passed by Enter, and Enter in the price box moves on to the next JAN box, where
    // the following round begins. Three rounds therefore end on label 4.
    for (int label = 0; label < 3; ++label) {
        QVERIFY(
            step([](EntryWindowDriver &d) { d.typeAndEnter(QStringLiteral("4901234567894")); }));
        QVERIFY(step([](EntryWindowDriver &d) { d.typeAndEnter(QStringLiteral("山田食品")); }));
        QVERIFY(step([](EntryWindowDriver &d) { d.typeAndEnter(QStringLiteral("特選しょうゆ")); }));
        QVERIFY(step([](EntryWindowDriver &d) { d.enterUntil(EntryBox::Price); }));
        QVERIFY(step([](EntryWindowDriver &d) { d.typeAndEnter(QStringLiteral("198")); }));
    }
    QCOMPARE(threaded.form.sheet().current, qint16(4));
    QVERIFY(step([](EntryWindowDriver &d) { d.button("倍率")->click(); }));
    QCOMPARE(threaded.form.zoom(), 1.0);
    // Changing the zoom must redraw the whole picture. This is asked of the threaded window, to
    // show that the equal images above came from a full redraw on that path too.
    QVERIFY(threaded.form.picture().lastRedraw().lastWasWhole());
}

QTEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
