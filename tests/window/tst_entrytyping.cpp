// Typing a sheet in the real window with the keyboard alone: Enter after every field, the JAN
// code completed, the move on to the next label, the recall of 前候補 and the button's state.

#include "EntryWindowDriver.h"
#include "files/LabelFile.h"
#include "startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

using namespace shelflabels;

class TestEntryTyping : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clerksRun();
    void janCodes_data();
    void janCodes();
    void typedJanCodeInOpenedFileIsCompleted();
    void lastLabelStaysCurrent();
    void wholeSheetByEnterAlone();
    void tabWalksLikeEnter();
    void clickFromPriceBoxAdvancesBeforeTheCommand_data();
    void clickFromPriceBoxAdvancesBeforeTheCommand();
    void clickFromLastPriceBoxRunsTheCommand_data();
    void clickFromLastPriceBoxRunsTheCommand();
    void recallStepsBackThroughEarlierLabels();
    void recallButtonFollowsTheFocus();
    void longLoadedTextShownAndStoredWhole();
    void pastedTextKeepsTheTypingLimit_data();
    void pastedTextKeepsTheTypingLimit();
    void clickIntoBoxOfInactiveWindow();
    void menuBarFromTheKeyboardStoresNothing_data();
    void menuBarFromTheKeyboardStoresNothing();
    void menuCommandEndingNowhereLeavesTheBoxAsItWas_data();
    void menuCommandEndingNowhereLeavesTheBoxAsItWas();
    void closingTheWindowKeepsTheTypedText();
    void fileOpenedAndSavedUntypedStaysTheSame_data();
    void fileOpenedAndSavedUntypedStaysTheSame();

private:
    QTemporaryDir m_config;
};

void TestEntryTyping::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestEntryTyping::clerksRun()
{
    EntryWindowDriver w;
    QCOMPARE(w.counter(), QStringLiteral(" 1/30"));

    w.typeAndEnter(QStringLiteral("4901234567890"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Maker));
    QCOMPARE(w.text(EntryBox::Jan), QStringLiteral("4901234567894"));
    w.typeAndEnter(QString::fromUtf8("ミルタ"));
    w.typeAndEnter(QString::fromUtf8("りんごジュース"));
    w.typeAndEnter(QStringLiteral("1L"));
    w.typeAndEnter(QStringLiteral("A-12"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Price));
    w.typeAndEnter(QStringLiteral("198"));

    const LabelRecord expected{QStringLiteral("4901234567894"),
                               QString::fromUtf8("ミルタ"),
                               QString::fromUtf8("りんごジュース"),
                               QStringLiteral("1L"),
                               QStringLiteral("A-12"),
                               QStringLiteral("198")};
    QCOMPARE(record(w.form.sheet(), 1), expected);
    QCOMPARE(w.form.sheet().current, qint16(2));
    QCOMPARE(w.counter(), QStringLiteral(" 2/30"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                         EntryBox::Lot, EntryBox::Price})
        QVERIFY2(w.text(box).isEmpty(), qPrintable(w.text(box)));
    // No Enter left a line break or a character behind.
    QVERIFY(!record(w.form.sheet(), 1).price.contains(u'\r'));
}

void TestEntryTyping::janCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("8 digits") << "49012340"
                              << "49012347";
    QTest::newRow("12 digits as typed") << "490123456789"
                                        << "490123456789";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full-width digits")
        << QString::fromUtf8("４９０１２３４５６７８９０") << "4901234567894";
}

void TestEntryTyping::janCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    EntryWindowDriver w;
    w.typeAndEnter(typed);
    QCOMPARE(w.text(EntryBox::Jan), stored);
    QCOMPARE(record(w.form.sheet(), 1).jan, stored);
}

void TestEntryTyping::typedJanCodeInOpenedFileIsCompleted()
{
    // What the clerk types over a code that came from a file is completed as any typing is.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("typed.csv"));
    EntryWindowDriver w;
    LabelSheet saved;
    record(saved, 1).jan = QStringLiteral("4901234567890");
    QVERIFY(writeLabelFile(file, saved, w.form.pattern()).written);

    w.form.openFile(file);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
    w.typeAndEnter(QStringLiteral("49012340"));
    QCOMPARE(record(w.form.sheet(), 1).jan, QStringLiteral("49012347"));
}

void TestEntryTyping::lastLabelStaysCurrent()
{
    EntryWindowDriver w;
    w.click("Cmdlast");
    QCOMPARE(w.counter(), QStringLiteral(" 30/30"));
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(QStringLiteral("500"));

    QCOMPARE(record(w.form.sheet(), 30).price, QStringLiteral("500"));
    QCOMPARE(w.form.sheet().current, qint16(30));
    QCOMPARE(w.counter(), QStringLiteral(" 30/30"));
    QCOMPARE(w.text(EntryBox::Price), QStringLiteral("500"));
}

void TestEntryTyping::wholeSheetByEnterAlone()
{
    EntryWindowDriver w;
    for (int n = 1; n <= 30; ++n) {
        QCOMPARE(w.counter(), QStringLiteral(" %1/30").arg(n));
        w.typeLabel(sampleRecord(n));
    }
    for (int n = 1; n <= 30; ++n)
        QCOMPARE(record(w.form.sheet(), n), sampleRecord(n));
    QCOMPARE(w.form.sheet().current, qint16(30));
}

void TestEntryTyping::tabWalksLikeEnter()
{
    EntryWindowDriver w;
    const EntryBox order[] = {EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                              EntryBox::Lot,   EntryBox::Price,       EntryBox::Jan};
    for (EntryBox next : order) {
        QTest::keyClick(w.focusedBox(), Qt::Key_Tab);
        QCOMPARE(w.form.logicalFocus(), std::optional(next));
    }
    QCOMPARE(w.form.sheet().current, qint16(2));  // Tab out of the price box moves on too
}

void TestEntryTyping::clickFromPriceBoxAdvancesBeforeTheCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("next") << "Cmdnext";
    QTest::newRow("clear") << "クリア";
    QTest::newRow("delete") << "削除";
}

void TestEntryTyping::clickFromPriceBoxAdvancesBeforeTheCommand()
{
    // The click takes the focus first, so the price is stored and label 2 becomes current.
    // The record command then does not run: it would act on label 2 before the clerk has seen it.
    QFETCH(QString, button);
    EntryWindowDriver w;
    record(w.form.sheet(), 2) = {QStringLiteral("4901234567894"),
                                 QStringLiteral("M"),
                                 QStringLiteral("P"),
                                 QStringLiteral("S"),
                                 QStringLiteral("L"),
                                 QStringLiteral("980")};
    w.enterUntil(EntryBox::Price);
    w.type(QStringLiteral("250"));
    w.click(button.toUtf8().constData());

    QCOMPARE(record(w.form.sheet(), 1).price, QStringLiteral("250"));
    QCOMPARE(w.form.sheet().current, qint16(2));
    QCOMPARE(w.counter(), QStringLiteral(" 2/30"));
    QCOMPARE(record(w.form.sheet(), 2).productName, QStringLiteral("P"));
    QCOMPARE(w.text(EntryBox::ProductName), QStringLiteral("P"));
}

void TestEntryTyping::clickFromLastPriceBoxRunsTheCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    QTest::newRow("previous") << QStringLiteral("cmdprevious") << 29;
    QTest::newRow("first") << QStringLiteral("cmdfirst") << 1;
}

void TestEntryTyping::clickFromLastPriceBoxRunsTheCommand()
{
    // Leaving the price box of label 30 stays on label 30 and hands the focus to the JAN box
    // before the command runs; the command's own move into it would show nothing, yet the
    // counter and the boxes must follow the label it went to.
    QFETCH(QString, button);
    QFETCH(int, to);
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(30);
    w.enterUntil(EntryBox::Price);
    w.type(QStringLiteral("250"));
    w.click(button.toUtf8().constData());

    QCOMPARE(record(w.form.sheet(), 30).price, QStringLiteral("250"));
    QCOMPARE(w.form.sheet().current, qint16(to));
    QCOMPARE(w.counter(), QStringLiteral(" %1/30").arg(to));
    QCOMPARE(w.text(EntryBox::ProductName), QStringLiteral("P%1").arg(to));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
}

void TestEntryTyping::recallStepsBackThroughEarlierLabels()
{
    EntryWindowDriver w;
    record(w.form.sheet(), 1).maker = QStringLiteral("A");
    record(w.form.sheet(), 3).maker = QStringLiteral("C");
    w.showLabel(4);
    w.enter();  // into the maker box

    for (const QString &maker :
         {QStringLiteral("C"), QStringLiteral(""), QStringLiteral("A"), QStringLiteral("A")}) {
        w.click("前候補");
        QCOMPARE(w.text(EntryBox::Maker), maker);
        QCOMPARE(record(w.form.sheet(), 4).maker, maker);
        QVERIFY(w.recallEnabled());
    }
    QCOMPARE(record(w.form.sheet(), 3).maker, QStringLiteral("C"));
}

void TestEntryTyping::recallButtonFollowsTheFocus()
{
    EntryWindowDriver w;
    QVERIFY(!w.recallEnabled());
    for (EntryBox box : {EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec, EntryBox::Lot}) {
        w.enter();
        QCOMPARE(w.form.logicalFocus(), std::optional(box));
        QVERIFY(w.recallEnabled());
    }
    w.enter();
    QVERIFY(!w.recallEnabled());  // price box

    w.enter();
    w.enter();  // maker box of label 2
    QVERIFY(w.recallEnabled());
    w.click("Cmdnext");
    QVERIFY(!w.recallEnabled());
}

void TestEntryTyping::longLoadedTextShownAndStoredWhole()
{
    // A file may hold a maker longer than the six characters the box lets the user type.
    const QString longMaker = QString::fromUtf8("とても長いメーカー名");
    EntryWindowDriver w;
    record(w.form.sheet(), 1).maker = longMaker;
    record(w.form.sheet(), 2).maker = QStringLiteral("B");
    w.showLabel(1);
    QCOMPARE(w.text(EntryBox::Maker), longMaker);
    w.enterUntil(EntryBox::ProductName);
    QCOMPARE(record(w.form.sheet(), 1).maker, longMaker);

    // Recalled into label 3, it comes whole as well.
    w.showLabel(3);
    w.enter();
    w.click("前候補");
    w.click("前候補");
    QCOMPARE(record(w.form.sheet(), 3).maker, longMaker);
}

void TestEntryTyping::pastedTextKeepsTheTypingLimit_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caretAfter");

    // One character in two UTF-16 units.
    const QString beyondBmp = QString::fromUtf8("\xF0\xA0\xAE\xB7");
    QTest::newRow("a line break counts as one space")
        << int(EntryBox::Maker) << "" << 0 << "ab\r\ncdefg"
        << "ab cde" << 6;
    QTest::newRow("the caret stays behind the pasted text")
        << int(EntryBox::ProductName) << "XYZ" << 0 << "a\r\nb"
        << "a bXYZ" << 3;
    QTest::newRow("a wide character fills the sixth place")
        << int(EntryBox::Maker) << QStringLiteral("abcde") << 5 << beyondBmp
        << QStringLiteral("abcde") + beyondBmp << 7;
    QTest::newRow("a wide character past the limit goes whole")
        << int(EntryBox::Maker) << "abcdef" << 6 << beyondBmp << "abcdef" << 6;
}

void TestEntryTyping::pastedTextKeepsTheTypingLimit()
{
    QFETCH(int, box);
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, caretAfter);

    EntryWindowDriver w;
    w.form.setBoxText(EntryBox(box), before);
    QLineEdit *edit = w.form.box(EntryBox(box));
    edit->setCursorPosition(caret);
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->cursorPosition(), caretAfter);
}

void TestEntryTyping::clickIntoBoxOfInactiveWindow()
{
    // Without a window manager the window may never become active; a click into a box then
    // moves Qt's focus without a focus event, and what is typed there must still be stored.
    EntryWindowDriver w;
    QApplication::setActiveWindow(nullptr);
    QTest::mouseClick(w.form.box(EntryBox::Spec), Qt::LeftButton);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Spec));
    w.typeAndEnter(QStringLiteral("500ml"));
    QCOMPARE(record(w.form.sheet(), 1).spec, QStringLiteral("500ml"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Lot));
}

void TestEntryTyping::menuBarFromTheKeyboardStoresNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Alt alone") << int(Qt::Key_Alt);
    QTest::newRow("Alt+F opens the menu") << int(Qt::Key_F);
}

void TestEntryTyping::menuBarFromTheKeyboardStoresNothing()
{
    // The menu bar takes Qt's focus when it is opened from the keyboard; the price box must not
    // take that for a move away, or the label would advance behind the clerk's back.
    QFETCH(int, key);
    EntryWindowDriver w;
    QApplication::setActiveWindow(&w.form);
    w.enterUntil(EntryBox::Price);
    w.type(QStringLiteral("250"));
    QLineEdit *price = w.focusedBox();
    QTest::keyClick(price, Qt::Key(key), Qt::AltModifier);
    for (int i = 0; i < 2 && QApplication::focusWidget() != price; ++i)
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::focusWidget(),
                        Qt::Key_Escape);

    QCOMPARE(QApplication::focusWidget(), price);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Price));
    QCOMPARE(w.form.sheet().current, qint16(1));
    QVERIFY(record(w.form.sheet(), 1).price.isEmpty());
    w.enter();
    QCOMPARE(record(w.form.sheet(), 1).price, QStringLiteral("250"));
    QCOMPARE(w.form.sheet().current, qint16(2));
}

void TestEntryTyping::menuCommandEndingNowhereLeavesTheBoxAsItWas_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("open cancelled") << "f_open";
    QTest::newRow("new sheet answered No") << "KURIA";
}

void TestEntryTyping::menuCommandEndingNowhereLeavesTheBoxAsItWas()
{
    // The box stores its text for the command; when the command moves the focus nowhere, the
    // clerk types on where the caret was, and nothing typed before is replaced.
    QFETCH(QString, action);
    EntryWindowDriver w;
    w.enterUntil(EntryBox::ProductName);
    w.type(QStringLiteral("abc"));
    w.form.findChild<QAction *>(action)->trigger();
    QCOMPARE(record(w.form.sheet(), 1).productName, QStringLiteral("abc"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::ProductName));
    w.typeAndEnter(QStringLiteral("d"));
    QCOMPARE(record(w.form.sheet(), 1).productName, QStringLiteral("abcd"));
}

void TestEntryTyping::closingTheWindowKeepsTheTypedText()
{
    // Closed from the title bar, with no command to store the box first.
    EntryWindowDriver w;
    w.enterUntil(EntryBox::ProductName);
    w.type(QStringLiteral("abc"));
    w.form.close();
    QCOMPARE(record(w.form.sheet(), 1).productName, QStringLiteral("abc"));
}

void TestEntryTyping::fileOpenedAndSavedUntypedStaysTheSame_data()
{
    QTest::addColumn<QString>("jan");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("enters");  // Enter pressed through the boxes before the save

    const QString wrongCheckDigit = QStringLiteral("4901234567890");
    const QString fullWidthCode = QString::fromUtf8("４９０１２３４５６７８９４");
    const QString price = QStringLiteral("198");
    QTest::newRow("wrong check digit, saved at once") << wrongCheckDigit << price << 0;
    QTest::newRow("wrong check digit, walked past") << wrongCheckDigit << price << 2;
    QTest::newRow("8 characters, saved at once") << QStringLiteral("4901234X") << price << 0;
    QTest::newRow("full-width digits, saved at once") << fullWidthCode << price << 0;
    QTest::newRow("full-width digits, walked past") << fullWidthCode << price << 1;
    // Through the price box as well, on to label 2.
    QTest::newRow("full-width price, walked past")
        << wrongCheckDigit << QString::fromUtf8("１，９８０") << 6;
}

void TestEntryTyping::fileOpenedAndSavedUntypedStaysTheSame()
{
    // A box only looked at stores exactly what it shows: the check-digit completion and the
    // digit clean-up are for what the clerk types, never for a text read from the file.
    QFETCH(QString, jan);
    QFETCH(QString, price);
    QFETCH(int, enters);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labels.csv"));
    EntryWindowDriver w;
    LabelSheet saved;
    fillLabels(saved, 1, 3);
    record(saved, 1).jan = jan;
    record(saved, 1).price = price;
    QVERIFY(writeLabelFile(file, saved, w.form.pattern()).written);
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();

    w.form.openFile(file);
    QCOMPARE(w.text(EntryBox::Jan), jan);
    for (int i = 0; i < enters; ++i)
        w.enter();
    w.form.findChild<QAction *>(QStringLiteral("U_SAVE"))->trigger();

    QVERIFY(w.dialogs.asked.isEmpty());
    QCOMPARE(record(w.form.sheet(), 1), record(saved, 1));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), before);
}

QTEST_MAIN(TestEntryTyping)
#include "tst_entrytyping.moc"
