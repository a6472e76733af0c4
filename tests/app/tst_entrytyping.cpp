// Typing a sheet in the real window with the keyboard alone: Enter after every field, the JAN
// code completed, the move on to the next label, the recall of 前候補 and the button's state.

#include "EntryWindowDriver.h"
#include "app/Startup.h"

#include <QApplication>
#include <QTemporaryDir>

// Plays a clerk's keystrokes into a fresh window per test and reads back both the boxes and the
// stored records. Leaving a box stores its text, and leaving the price box also makes the next
// label current, so several tests depend on the exact order in which the focus moves. That order
// is Text1, Text2, Text3, Text4, Text6, Text5, with Text6 before Text5. Tests that write records
// straight into the sheet call showLabel afterwards to bring them into the window.
class TestEntryTyping : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clerksRun();
    void janCodes_data();
    void janCodes();
    void lastLabelStaysCurrent();
    void wholeSheetByEnterAlone();
    void tabWalksLikeEnter();
    void clickFromPriceBoxAdvancesBeforeTheCommand();
    void recallStepsBackThroughEarlierLabels();
    void recallButtonFollowsTheFocus();
    void longLoadedTextShownAndStoredWhole();

private:
    QTemporaryDir m_config;
};

void TestEntryTyping::initTestCase()
{
    // Has to come before setUpApplication, so that start-up already finds the temporary
    // configuration directory.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestEntryTyping::clerksRun()
{
    EntryWindowDriver w;
    QCOMPARE(w.counter(), QString(" 1/30"));

    // The last digit is wrong on purpose. The first twelve, weighted 1 and 3 in turn, add up to
    // 126, so the check digit is 4 and the box must show it in place of the 0.
    w.typeAndEnter("4901234567890");
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Text2));
    QCOMPARE(w.text(EntryBox::Text1), QString("4901234567894"));
    w.typeAndEnter(QString::fromUtf8("ミルタ"));
    w.typeAndEnter(QString::fromUtf8("りんごジュース"));
    w.typeAndEnter("1L");
    w.typeAndEnter("A-12");
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Text5));
    w.typeAndEnter("198");

    // The values stand in the order of the record's fields, which is also the order of typing:
    // "A-12" goes into Text6 and "198" into Text5.
    const LabelRecord expected{"4901234567894", QString::fromUtf8("ミルタ"),
                               QString::fromUtf8("りんごジュース"), "1L", "A-12", "198"};
    QCOMPARE(record(w.form.sheet(), 1), expected);
    QCOMPARE(w.form.sheet().current, qint16(2));
    QCOMPARE(w.counter(), QString(" 2/30"));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Text1));
    for (EntryBox box : {EntryBox::Text1, EntryBox::Text2, EntryBox::Text3, EntryBox::Text4,
                         EntryBox::Text6, EntryBox::Text5})
        QVERIFY2(w.text(box).isEmpty(), qPrintable(w.text(box)));
    // No Enter left a line break or a character behind.
    QVERIFY(!record(w.form.sheet(), 1).price.contains('\r'));
}

void TestEntryTyping::janCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // For eight digits the weights start with 3: 12 + 9 + 0 + 1 + 6 + 3 + 12 = 43, so the final 0
    // is replaced by 7.
    QTest::newRow("8 digits") << "49012340" << "49012347";
    // Twelve digits are stored as they are. The entry box does not append the check digit that
    // would complete them.
    QTest::newRow("12 digits as typed") << "490123456789" << "490123456789";
    QTest::newRow("empty") << "" << "";
    // The digits are first turned into ASCII and then get the same correction as in clerksRun, 0
    // becoming 4.
    QTest::newRow("full-width digits") << QString::fromUtf8("４９０１２３４５６７８９０")
                                       << "4901234567894";
}

void TestEntryTyping::janCodes()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    EntryWindowDriver w;
    w.typeAndEnter(typed);
    QCOMPARE(w.text(EntryBox::Text1), stored);
    QCOMPARE(record(w.form.sheet(), 1).jan, stored);
}

void TestEntryTyping::lastLabelStaysCurrent()
{
    EntryWindowDriver w;
    w.click("Cmdlast");
    QCOMPARE(w.counter(), QString(" 30/30"));
    w.enterUntil(EntryBox::Text5);
    w.typeAndEnter("500");

    QCOMPARE(record(w.form.sheet(), 30).price, QString("500"));
    QCOMPARE(w.form.sheet().current, qint16(30));
    QCOMPARE(w.counter(), QString(" 30/30"));
    // With no label after 30 the boxes are not emptied for a new record, so the price just stored
    // stays visible.
    QCOMPARE(w.text(EntryBox::Text5), QString("500"));
}

void TestEntryTyping::wholeSheetByEnterAlone()
{
    EntryWindowDriver w;
    for (int n = 1; n <= 30; ++n) {
        // Checked before each label is typed, so a missed or doubled advance fails at the label
        // where it happens and not in the comparison at the end.
        QCOMPARE(w.counter(), QString(" %1/30").arg(n));
        w.typeLabel(sampleRecord(n));
    }
    // Read back after the whole sheet is typed, so a later label that overwrote an earlier one
    // would show.
    for (int n = 1; n <= 30; ++n)
        QCOMPARE(record(w.form.sheet(), n), sampleRecord(n));
    QCOMPARE(w.form.sheet().current, qint16(30));
}

void TestEntryTyping::tabWalksLikeEnter()
{
    EntryWindowDriver w;
    // The focus starts in Text1, so the list begins with the box after it. The sixth Tab leaves
    // the price box and lands in Text1 of label 2.
    const EntryBox order[] = {EntryBox::Text2, EntryBox::Text3, EntryBox::Text4,
                              EntryBox::Text6, EntryBox::Text5, EntryBox::Text1};
    for (EntryBox next : order) {
        QTest::keyClick(w.focusedBox(), Qt::Key_Tab);
        QCOMPARE(w.form.logicalFocus(), std::optional(next));
    }
    QCOMPARE(w.form.sheet().current, qint16(2));  // Tab out of the price box moves on too
}

void TestEntryTyping::clickFromPriceBoxAdvancesBeforeTheCommand()
{
    // The click takes the focus first, so the price is stored and label 2 becomes current;
    // ">" then runs on label 2.
    EntryWindowDriver w;
    w.enterUntil(EntryBox::Text5);
    w.type("250");
    w.click("Cmdnext");

    QCOMPARE(record(w.form.sheet(), 1).price, QString("250"));
    // Two moves from one click: 1 to 2 as the price box loses the focus, then 2 to 3 by the
    // button. A result of 2 would mean one of them was lost.
    QCOMPARE(w.form.sheet().current, qint16(3));
    QCOMPARE(w.counter(), QString(" 3/30"));
}

void TestEntryTyping::recallStepsBackThroughEarlierLabels()
{
    EntryWindowDriver w;
    record(w.form.sheet(), 1).maker = "A";
    record(w.form.sheet(), 3).maker = "C";
    w.showLabel(4);
    w.enter();  // into the maker box

    // From label 4 the clicks reach label 3 ("C"), label 2 (empty, and not skipped) and label 1
    // ("A"). The fourth finds nothing earlier and keeps "A".
    for (const QString maker : {"C", "", "A", "A"}) {
        w.click("前候補");
        QCOMPARE(w.text(EntryBox::Text2), maker);
        QCOMPARE(record(w.form.sheet(), 4).maker, maker);
        QVERIFY(w.recallEnabled());
    }
    // Recalling writes into label 4 alone. The label it was read from keeps its maker.
    QCOMPARE(record(w.form.sheet(), 3).maker, QString("C"));
}

void TestEntryTyping::recallButtonFollowsTheFocus()
{
    EntryWindowDriver w;
    QVERIFY(!w.recallEnabled());
    for (EntryBox box : {EntryBox::Text2, EntryBox::Text3, EntryBox::Text4, EntryBox::Text6}) {
        w.enter();
        QCOMPARE(w.form.logicalFocus(), std::optional(box));
        QVERIFY(w.recallEnabled());
    }
    w.enter();
    QVERIFY(!w.recallEnabled());  // price box

    // The first Enter goes from the price box to the JAN box, where recall is off, and the second
    // on to the maker box.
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
    record(w.form.sheet(), 2).maker = "B";
    w.showLabel(1);
    QCOMPARE(w.text(EntryBox::Text2), longMaker);
    // Passing through the maker box with Enter stores its text again, so a box that cut the text
    // to its typing limit would shorten the record here.
    w.enterUntil(EntryBox::Text3);
    QCOMPARE(record(w.form.sheet(), 1).maker, longMaker);

    // Recalled into label 3, it comes whole as well.
    w.showLabel(3);
    // The first recall brings "B" from label 2 and the second the long name from label 1, which
    // checks that replacing a short text does not cut the longer one.
    w.enter();
    w.click("前候補");
    w.click("前候補");
    QCOMPARE(record(w.form.sheet(), 3).maker, longMaker);
}

QTEST_MAIN(TestEntryTyping)
#include "tst_entrytyping.moc"
