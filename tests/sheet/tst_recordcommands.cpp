// The record commands: where each leaves the current label, what it does to the 30 records,
// its questions, and that each ends in the JAN box with the result shown.

#include "EntryHarness.h"
#include "RecordCommandCases.h"
#include "sheet/RecordCommands.h"

#include <QTest>

using namespace shelflabels;

namespace {

// Where the focus is as the command runs: on the clicked button, or still in the JAN box
// (a mnemonic, a menu item, or a click from the price box that handed the focus on first).
enum class FocusAt { Button, JanBox };

void placeFocus(EntryHarness &h, FocusAt at)
{
    h.open();
    if (at == FocusAt::Button)
        h.view.moveFocusToButton();
}

// The command asked exactly one question or showed one message, this one.
void verifyAskedOnce(const ScriptedDialogs &dialogs, const AskedMessage &expected)
{
    QCOMPARE(dialogs.asked.size(), 1);
    const AskedMessage &asked = dialogs.asked.first();
    QCOMPARE(asked.kind, expected.kind);
    QCOMPARE(asked.text, expected.text);
    QCOMPARE(asked.title, expected.title);
    QCOMPARE(asked.icon, expected.icon);
    QCOMPARE(asked.noIsDefault, expected.noIsDefault);
}

}  // namespace

Q_DECLARE_METATYPE(FocusAt)

class TestRecordCommands : public QObject {
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void commandAfterLeavingPriceBoxActsOnNextLabel();
    void copyPreviousTwiceCopiesOn();
    void copyPreviousWithoutProductNameDoesNothing();
    void copyPreviousFromRecallBoxByMnemonic();
    void insertRefusedForAnyTextOfLabel30_data();
    void insertRefusedForAnyTextOfLabel30();
    void clearSheetEmptiesTitle_data();
    void clearSheetEmptiesTitle();
};

void TestRecordCommands::command_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<FocusAt>("focusAt");

    const QList<RecordCommandCase> cases = recordCommandCases();
    for (int i = 0; i < cases.size(); ++i) {
        QTest::addRow("%s, button", cases[i].name) << i << FocusAt::Button;
        QTest::addRow("%s, JAN box", cases[i].name) << i << FocusAt::JanBox;
    }
}

void TestRecordCommands::command()
{
    QFETCH(int, row);
    QFETCH(FocusAt, focusAt);
    const RecordCommandCase c = recordCommandCases().at(row);

    EntryHarness h;
    setSampleNumbers(h.sheet, c.before);
    h.sheet.current = qint16(c.current);
    placeFocus(h, focusAt);
    if (c.answer)
        h.view.scripted.yesNoAnswers = {*c.answer};
    const int runs = h.view.janFocusRuns;
    const int shown = h.shown;

    h.run(c.command);

    QCOMPARE(sampleNumbers(h.sheet), c.after);
    QCOMPARE(h.sheet.current, qint16(c.currentAfter));
    if (c.asked)
        verifyAskedOnce(h.view.scripted, *c.asked);
    else
        QVERIFY(h.view.scripted.asked.isEmpty());
    QCOMPARE(h.view.boxText(EntryBox::ProductName), record(h.sheet, c.currentAfter).productName);
    if (!c.shows) {
        QCOMPARE(h.shown, shown);
        QCOMPARE(h.view.janFocusRuns, runs);
        return;
    }
    // The command ends in the JAN box, whose handling runs once: also where the label stays and
    // when the JAN box held the focus all along. A change is shown once, as the command ends;
    // where nothing changed, the sheet shows the label as it did.
    QCOMPARE(h.view.janFocusRuns, runs + 1);
    QVERIFY(h.view.focus == EntryBox::Jan);
    const bool changed = c.after != c.before || c.currentAfter != c.current;
    QVERIFY(h.shown - shown <= 1);
    if (changed)
        QCOMPARE(h.shown - shown, 1);
    QCOMPARE(h.view.counter, QStringLiteral(" %1/30").arg(c.currentAfter));
    QCOMPARE(h.view.surface.callsOf(SurfaceOp::DrawLine).last(4).first().args.first(),
             labelOriginX(h.geometry, c.currentAfter));
}
void TestRecordCommands::commandAfterLeavingPriceBoxActsOnNextLabel()
{
    // The click takes the focus first: the price is stored and label 6 becomes current, then
    // ">" runs on label 6.
    EntryHarness h;
    h.sheet.current = 5;
    h.open();
    h.view.moveFocusTo(EntryBox::Price);
    h.view.boxes[EntryBox::Price] = QStringLiteral("120");
    h.view.moveFocusToButton();
    h.run(goToNextLabel);

    QCOMPARE(record(h.sheet, 5).price, QStringLiteral("120"));
    QCOMPARE(h.sheet.current, qint16(7));
    QCOMPARE(h.view.counter, QStringLiteral(" 7/30"));
    QCOMPARE(h.view.surface.callsOf(SurfaceOp::DrawLine).last().args.first(),
             labelOriginX(h.geometry, 7) + 57 * h.geometry.zoom);
}

void TestRecordCommands::copyPreviousTwiceCopiesOn()
{
    EntryHarness h;
    record(h.sheet, 3) = sampleRecord(3);
    record(h.sheet, 3).spec.clear();  // empty texts are copied too
    record(h.sheet, 4) = sampleRecord(4);
    h.sheet.current = 4;
    placeFocus(h, FocusAt::Button);

    h.run(copyPreviousLabel);
    QCOMPARE(record(h.sheet, 4), record(h.sheet, 3));
    QCOMPARE(h.sheet.current, qint16(5));

    h.view.moveFocusToButton();
    h.run(copyPreviousLabel);
    QCOMPARE(record(h.sheet, 5), record(h.sheet, 3));
    QCOMPARE(h.sheet.current, qint16(6));
    QCOMPARE(h.view.counter, QStringLiteral(" 6/30"));
}
void TestRecordCommands::copyPreviousWithoutProductNameDoesNothing()
{
    EntryHarness h;
    record(h.sheet, 3).jan = QStringLiteral("4901234567894");
    record(h.sheet, 3).price = QStringLiteral("100");
    record(h.sheet, 4) = sampleRecord(4);
    h.sheet.current = 4;
    placeFocus(h, FocusAt::Button);
    const int shown = h.shown;
    const int runs = h.view.janFocusRuns;

    h.run(copyPreviousLabel);

    QCOMPARE(record(h.sheet, 4), sampleRecord(4));
    QCOMPARE(h.sheet.current, qint16(4));
    QCOMPARE(h.shown, shown);
    QCOMPARE(h.view.janFocusRuns, runs);
    QVERIFY(!h.view.focus);  // still on the button
}

void TestRecordCommands::copyPreviousFromRecallBoxByMnemonic()
{
    // Alt+C in the maker box: the box stores its text first, the focus stays in it, and the
    // command's move into Text1 makes the box lose the focus after the label moved on. It must
    // not write label 4's maker into label 5.
    EntryHarness h;
    record(h.sheet, 3) = sampleRecord(3);
    h.sheet.current = 4;
    h.open();
    h.view.moveFocusTo(EntryBox::Maker);
    h.view.boxes[EntryBox::Maker] = QStringLiteral("typed");
    storeBoxText(h.document, h.view, EntryBox::Maker);

    h.run(copyPreviousLabel);

    QCOMPARE(record(h.sheet, 4), sampleRecord(3));
    QCOMPARE(record(h.sheet, 5), LabelRecord{});
    QCOMPARE(h.sheet.current, qint16(5));
    QVERIFY(h.view.focus == EntryBox::Jan);
}

void TestRecordCommands::insertRefusedForAnyTextOfLabel30_data()
{
    QTest::addColumn<LabelRecord>("last");

    LabelRecord janOnly;
    janOnly.jan = QStringLiteral("4901234567894");
    LabelRecord priceOnly;
    priceOnly.price = QStringLiteral("100");
    QTest::newRow("label 30 has only a JAN") << janOnly;
    QTest::newRow("label 30 has only a price") << priceOnly;
}

void TestRecordCommands::insertRefusedForAnyTextOfLabel30()
{
    // Not only a product name: the shift would drop any text of label 30.
    QFETCH(LabelRecord, last);

    EntryHarness h;
    fillLabels(h.sheet, 1, 29);
    record(h.sheet, 30) = last;
    h.sheet.current = 3;
    placeFocus(h, FocusAt::Button);
    const LabelSheet before = h.sheet;

    h.run(::insertLabel);

    QCOMPARE(h.view.scripted.asked.size(), 1);
    QCOMPARE(h.view.scripted.asked.first().text,
             QStringLiteral("最後尾にデータがあります。挿入できません。"));
    QVERIFY(h.sheet.records == before.records);
}

void TestRecordCommands::clearSheetEmptiesTitle_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestRecordCommands::clearSheetEmptiesTitle()
{
    QFETCH(bool, yes);

    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.title = QStringLiteral("labels.csv");
    h.sheet.current = 12;
    placeFocus(h, FocusAt::JanBox);
    h.view.caption = windowCaption(h.sheet.title);
    h.view.scripted.yesNoAnswers = {yes};
    const LabelSheet before = h.sheet;

    h.run(::clearSheet);

    if (!yes) {
        QCOMPARE(h.sheet.title, before.title);
        QCOMPARE(h.view.caption, windowCaption(before.title));
        return;
    }
    QCOMPARE(h.sheet.title, QString());
    QCOMPARE(h.view.caption, QString::fromUtf8("ミルタ入力画面  "));
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                         EntryBox::Lot, EntryBox::Price})
        QVERIFY(h.view.boxText(box).isEmpty());
}

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
