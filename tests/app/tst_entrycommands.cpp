// The record commands in the real window: clicks on the buttons, answers from scripted dialogs,
// and what the sheet, the boxes, the counter and the caption show afterwards.

#include "EntryWindowDriver.h"
#include "app/Startup.h"

#include <QApplication>
#include <QTemporaryDir>

// Drives each record command through a fresh EntryWindowDriver and compares the sheet afterwards
// with what the command should leave. A test fills the sheet directly, calls showLabel to load a
// label into the boxes, queues dialog answers where a question is expected, and then clicks.
// sampleNumbers reduces the sheet to one number per label, 0 for an empty one, so a shift or a
// copy reads as a list of numbers. The _data methods supply the rows for the test of the same
// name, and initTestCase has to run before a window is built.
class TestEntryCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void navigationAtTheBounds_data();
    void navigationAtTheBounds();
    void clearEmptiesOnlyTheCurrentLabel();
    void copyPrevious();
    void copyWithoutProductNameAboveDoesNothing();
    void copyByMnemonicFromMakerBox();
    void typingGoesOnAfterMnemonicWithNothingToCopy();
    void copyAllFromLabel7();
    void deleteLabel_data();
    void deleteLabel();
    void insertLabel_data();
    void insertLabel();
    void insertRefused_data();
    void insertRefused();
    void clearSheetAnsweredNo();
    void clearSheetAnsweredYes();

private:
    QTemporaryDir m_config;
};

void TestEntryCommands::initTestCase()
{
    // Set before setUpApplication, so that a configuration path resolved through this variable
    // during start-up already leads into the temporary directory and not to the user's own
    // settings.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestEntryCommands::navigationAtTheBounds_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");

    // The first two rows press a step button where there is nowhere left to go, the other two jump
    // from the middle. The button column holds the name handed to click, so its mixed upper and
    // lower case has to stay as it is.
    QTest::newRow("< at 1") << 1 << "cmdprevious" << 1;
    QTest::newRow("> at 30") << 30 << "Cmdnext" << 30;
    QTest::newRow("<< from 12") << 12 << "cmdfirst" << 1;
    QTest::newRow(">> from 12") << 12 << "Cmdlast" << 30;
}

void TestEntryCommands::navigationAtTheBounds()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);

    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(from);
    w.enter();  // the focus in the maker box, as a clerk leaves it
    const QImage before = w.form.picture().image();
    // The copy in before is taken first. A command that skipped the redraw because the label stays
    // the same would leave the cleared surface and fail the comparison below.
    w.form.picture().surface().clear();  // so a redraw shows

    w.click(button.toUtf8().constData());

    QCOMPARE(w.form.sheet().current, qint16(to));
    QCOMPARE(w.counter(), QStringLiteral(" %1/30").arg(to));
    QCOMPARE(w.text(EntryBox::ProductName), QStringLiteral("P%1").arg(to));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
    // Redrawn and framed again, also where the label stays.
    if (from == to)
        QCOMPARE(w.form.picture().image(), before);
    else
        QVERIFY(w.form.picture().image() != before);
    QCOMPARE(sampleNumbers(w.form.sheet()), numbers(1, 30));
}

void TestEntryCommands::clearEmptiesOnlyTheCurrentLabel()
{
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(8);
    w.click("クリア");

    // The list counts from 0 and the labels from 1, so index 7 is label 8. The other 29 numbers
    // must come through unchanged.
    QList<int> labels = numbers(1, 30);
    labels[7] = 0;
    QCOMPARE(sampleNumbers(w.form.sheet()), labels);
    QCOMPARE(w.form.sheet().current, qint16(8));
    // Clearing one label happens without a question, unlike deleting one or clearing the sheet.
    QVERIFY(w.dialogs.asked.isEmpty());
    QVERIFY(w.text(EntryBox::Jan).isEmpty());
}

void TestEntryCommands::copyPrevious()
{
    EntryWindowDriver w;
    // Only label 3 is filled. The first click copies 3 into 4 and moves on to 5. The second copies
    // 4 into 5, so label 5 gets the sample of label 3 by way of label 4.
    record(w.form.sheet(), 3) = sampleRecord(3);
    w.showLabel(4);
    w.click("コピー");
    QCOMPARE(record(w.form.sheet(), 4), sampleRecord(3));
    QCOMPARE(w.counter(), QStringLiteral(" 5/30"));
    w.click("コピー");
    QCOMPARE(record(w.form.sheet(), 5), sampleRecord(3));
    QCOMPARE(w.counter(), QStringLiteral(" 6/30"));

    // At label 1 nothing is copied.
    w.click("cmdfirst");
    w.click("コピー");
    QCOMPARE(record(w.form.sheet(), 1), LabelRecord{});
    QCOMPARE(w.form.sheet().current, qint16(1));
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
}

void TestEntryCommands::copyWithoutProductNameAboveDoesNothing()
{
    EntryWindowDriver w;
    // Label 3 has a JAN and a price but no product name, and that alone makes the command do
    // nothing. Label 4 holds a record of its own, so an unwanted copy would be seen as an
    // overwrite.
    record(w.form.sheet(), 3).jan = QStringLiteral("4901234567894");
    record(w.form.sheet(), 3).price = QStringLiteral("100");
    record(w.form.sheet(), 4) = sampleRecord(4);
    w.showLabel(4);
    const QImage before = w.form.picture().image();

    w.click("コピー");

    QCOMPARE(record(w.form.sheet(), 4), sampleRecord(4));
    QCOMPARE(w.form.sheet().current, qint16(4));
    QCOMPARE(w.form.picture().image(), before);
    QCOMPARE(w.form.logicalFocus(), std::nullopt);  // still on the button
}

void TestEntryCommands::copyByMnemonicFromMakerBox()
{
    // Alt+C ends in the button's click without moving the focus; button->click() is that click.
    // What was typed in the maker box is stored first and copied over by label 3.
    EntryWindowDriver w;
    record(w.form.sheet(), 3) = sampleRecord(3);
    w.showLabel(4);
    w.enter();
    w.type(QStringLiteral("typed"));
    w.button("コピー")->click();

    QCOMPARE(record(w.form.sheet(), 4), sampleRecord(3));
    // Label 5 is current after the copy. Were the maker box stored again after the move, "typed"
    // would turn up here.
    QCOMPARE(record(w.form.sheet(), 5), LabelRecord{});
    QCOMPARE(w.counter(), QStringLiteral(" 5/30"));
}

void TestEntryCommands::typingGoesOnAfterMnemonicWithNothingToCopy()
{
    // With nothing to copy the command does nothing and the focus stays in the maker box, so
    // the clerk types on there: not a keystroke may be lost.
    EntryWindowDriver w;
    w.showLabel(8);
    w.enter();
    // The box is remembered before the command runs, so the last keys go to the same widget. "ABC"
    // comes out only if the command neither reloaded nor emptied the box.
    QLineEdit *maker = w.focusedBox();
    w.type(QStringLiteral("AB"));
    w.button("コピー")->click();
    QTest::keyClicks(maker, QStringLiteral("C"));
    QTest::keyClick(maker, Qt::Key_Return);
    QCOMPARE(record(w.form.sheet(), 8).maker, QStringLiteral("ABC"));
}

void TestEntryCommands::copyAllFromLabel7()
{
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(7);
    w.click("全コピー");

    // The source is label 1, not the current label 7: thirty entries of the number 1, label 7
    // included. The current label does not move.
    QCOMPARE(sampleNumbers(w.form.sheet()), QList<int>(30, 1));
    QCOMPARE(w.form.sheet().current, qint16(7));
    QCOMPARE(w.counter(), QStringLiteral(" 7/30"));
    QCOMPARE(w.text(EntryBox::ProductName), QStringLiteral("P1"));
}

void TestEntryCommands::deleteLabel_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<int>>("labels");

    // Labels 4 to 30 move up by one and label 30 becomes empty: 2 + 27 + 1 = 30 entries.
    QTest::newRow("label 3 of a full sheet")
        << 3 << true << (QList{1, 2} + numbers(4, 30) + QList{0});
    // Nothing lies below label 30 to move up, so deleting it just empties it.
    QTest::newRow("label 30") << 30 << true << (numbers(1, 29) + QList{0});
    QTest::newRow("answered No") << 3 << false << numbers(1, 30);
}

void TestEntryCommands::deleteLabel()
{
    QFETCH(int, current);
    QFETCH(bool, yes);
    QFETCH(QList<int>, labels);

    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(current);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    w.dialogs.yesNoAnswers = {yes};
    w.click("削除");

    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(w.dialogs.asked.first().text, QString::fromUtf8("削除しますか?。"));
    QCOMPARE(w.dialogs.asked.first().title, QString::fromUtf8("削除"));
    QVERIFY(w.dialogs.asked.first().noIsDefault);
    QCOMPARE(sampleNumbers(w.form.sheet()), labels);
    QCOMPARE(w.form.sheet().current, qint16(current));
    // The boxes must show the record now at this position: P4 after label 3 is deleted, nothing
    // after label 30 is, and still P3 when the answer was No.
    QCOMPARE(w.text(EntryBox::ProductName), record(w.form.sheet(), current).productName);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
}

void TestEntryCommands::insertLabel_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("labels");

    // Label 3 becomes empty and the old labels 3 to 29 move down to 4 to 30: 3 + 27 = 30 entries,
    // none lost.
    QTest::newRow("at label 3") << 3 << (QList{1, 2, 0} + numbers(3, 29));
    QTest::newRow("at label 30") << 30 << (numbers(1, 29) + QList{0});
}

void TestEntryCommands::insertLabel()
{
    QFETCH(int, current);
    QFETCH(QList<int>, labels);

    EntryWindowDriver w;
    // Label 30 is left empty on purpose. Inserting pushes the last label off the sheet and is
    // refused when that label holds data, as insertRefused shows.
    fillLabels(w.form.sheet(), 1, 29);
    w.showLabel(current);
    w.click("挿入");

    QVERIFY(w.dialogs.asked.isEmpty());
    QCOMPARE(sampleNumbers(w.form.sheet()), labels);
    QCOMPARE(w.form.sheet().current, qint16(current));
    QVERIFY(w.text(EntryBox::ProductName).isEmpty());
}

void TestEntryCommands::insertRefused_data()
{
    QTest::addColumn<LabelRecord>("last");

    LabelRecord product;
    product.productName = QStringLiteral("P30");
    LabelRecord janOnly;
    janOnly.jan = QStringLiteral("4901234567894");
    // Either field is enough to refuse the insertion, so a label with a JAN and no product name is
    // protected as well.
    QTest::newRow("label 30 has a product name") << product;
    QTest::newRow("label 30 has only a JAN") << janOnly;
}

void TestEntryCommands::insertRefused()
{
    QFETCH(LabelRecord, last);

    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 29);
    record(w.form.sheet(), 30) = last;
    w.showLabel(3);
    w.click("挿入");

    // The driver records the error message in the same list as the yes/no questions, so one entry
    // here means one message and no question.
    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(w.dialogs.asked.first().text,
             QString::fromUtf8("最後尾にデータがあります。挿入できません。"));
    QCOMPARE(w.dialogs.asked.first().title, QString::fromUtf8("エラー"));
    // Label 30 is compared as a whole record below, since the row with only a JAN is not one of
    // the numbered samples.
    QCOMPARE(sampleNumbers(w.form.sheet()).mid(0, 29), numbers(1, 29));
    QCOMPARE(record(w.form.sheet(), 30), last);
    QCOMPARE(w.form.logicalFocus(), std::optional(EntryBox::Jan));
}

void TestEntryCommands::clearSheetAnsweredNo()
{
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(5);
    const QImage before = w.form.picture().image();
    w.dialogs.yesNoAnswers = {false};
    w.click("全クリア");

    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(w.dialogs.asked.first().text, QString::fromUtf8("データを全部クリアしますか？"));
    QCOMPARE(sampleNumbers(w.form.sheet()), numbers(1, 30));
    // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unreplaced, so
    // it belongs in the expected text.
    QCOMPARE(w.form.windowTitle(), QString::fromUtf8("ミルタ入力画面  無題[*]"));
    QCOMPARE(w.form.picture().image(), before);
}

void TestEntryCommands::clearSheetAnsweredYes()
{
    EntryWindowDriver w;
    fillLabels(w.form.sheet(), 1, 30);
    w.showLabel(5);
    w.dialogs.yesNoAnswers = {true};
    w.click("全クリア");

    QCOMPARE(sampleNumbers(w.form.sheet()), QList<int>(30, 0));
    // The sheet keeps a second record per label, reached through scratchRecord. Clearing must
    // empty that set too, which sampleNumbers on its own does not show.
    for (int n = 1; n <= kLabelCount; ++n)
        QCOMPARE(scratchRecord(w.form.sheet(), n), LabelRecord{});
    // The name part of the caption is now empty rather than 無題, in step with the empty sheet title
    // checked next.
    QCOMPARE(w.form.windowTitle(), QString::fromUtf8("ミルタ入力画面  [*]"));
    QCOMPARE(w.form.sheet().title, QString());
    // Clearing empties the records but leaves label 5 current instead of going back to label 1.
    QCOMPARE(w.counter(), QStringLiteral(" 5/30"));
    QVERIFY(w.text(EntryBox::ProductName).isEmpty());
}

QTEST_MAIN(TestEntryCommands)
#include "tst_entrycommands.moc"
