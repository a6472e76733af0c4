// The record commands: where each leaves the current label, what it does to the 30 records,
// its questions, and that each ends with the JAN box's handling showing the result.

#include "EntryHarness.h"
#include "sheet/RecordCommands.h"

#include <QTest>

using Command = void (*)(LabelSheet &, EntryView &);
Q_DECLARE_METATYPE(Command)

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
    void navigation_data();
    void navigation();
    void commandAfterLeavingPriceBoxActsOnNextLabel();
    void clearEmptiesOnlyCurrent();
    void copyPrevious();
    void copyPreviousWithoutProductNameDoesNothing();
    void copyPreviousAtFirstLabel();
    void copyPreviousFromRecallBoxByMnemonic();
    void copyFirstToAll();
    void deleteLabel_data();
    void deleteLabel();
    void insertLabel_data();
    void insertLabel();
    void insertRefused_data();
    void insertRefused();
    void clearSheet_data();
    void clearSheet();
};

void TestRecordCommands::navigation_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<FocusAt>("focusAt");

    const struct {
        const char *name;
        Command command;
        int from, to;
    } rows[] = {
        {"<< from 17", goToFirstLabel, 17, 1},     {"< from 5", goToPreviousLabel, 5, 4},
        {"< at 1 stays", goToPreviousLabel, 1, 1}, {"> from 5", goToNextLabel, 5, 6},
        {"> at 30 stays", goToNextLabel, 30, 30},  {">> from 5", goToLastLabel, 5, 30},
    };
    for (const auto &r : rows) {
        QTest::addRow("%s, button", r.name) << r.command << r.from << r.to << FocusAt::Button;
        QTest::addRow("%s, JAN box", r.name) << r.command << r.from << r.to << FocusAt::JanBox;
    }
}

void TestRecordCommands::navigation()
{
    QFETCH(Command, command);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(FocusAt, focusAt);

    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.current = qint16(from);
    placeFocus(h, focusAt);
    const int runs = h.view.janFocusRuns;
    h.view.surface.calls.clear();

    h.run(command);

    QCOMPARE(h.sheet.current, qint16(to));
    QCOMPARE(h.view.janFocusRuns, runs + 1);  // redrawn and framed again, at the bounds too
    QCOMPARE(h.view.counter, QStringLiteral(" %1/30").arg(to));
    QCOMPARE(h.view.boxText(EntryBox::ProductName), QStringLiteral("P%1").arg(to));
    QCOMPARE(h.view.surface.callsOf(SurfaceOp::DrawLine).first().args.first(),
             labelOriginX(h.geometry, to));
    QVERIFY(h.view.focus == EntryBox::Jan);
    for (int n = 1; n <= 30; ++n)
        QCOMPARE(record(h.sheet, n), sampleRecord(n));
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

void TestRecordCommands::clearEmptiesOnlyCurrent()
{
    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.current = 8;
    placeFocus(h, FocusAt::Button);
    const int previews = h.view.previews;

    h.run(clearCurrentLabel);

    QCOMPARE(record(h.sheet, 8), LabelRecord{});
    for (int n = 1; n <= 30; ++n)
        if (n != 8)
            QCOMPARE(record(h.sheet, n), sampleRecord(n));
    QCOMPARE(h.sheet.current, qint16(8));
    QVERIFY(h.view.scripted.asked.isEmpty());
    QCOMPARE(h.view.previews - previews, 2);  // the command's redraw and the JAN box's
    QVERIFY(h.view.boxText(EntryBox::ProductName).isEmpty());
}

void TestRecordCommands::copyPrevious()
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
    QCOMPARE(h.view.counter, QStringLiteral(" 5/30"));

    h.view.moveFocusToButton();
    h.run(copyPreviousLabel);
    QCOMPARE(record(h.sheet, 5), record(h.sheet, 3));
    QCOMPARE(h.sheet.current, qint16(6));

    // At label 30 the copy is made and label 30 stays current.
    h.sheet.current = 30;
    record(h.sheet, 29) = sampleRecord(29);
    h.view.moveFocusToButton();
    h.run(copyPreviousLabel);
    QCOMPARE(record(h.sheet, 30), sampleRecord(29));
    QCOMPARE(h.sheet.current, qint16(30));
    QCOMPARE(h.view.counter, QStringLiteral(" 30/30"));
}

void TestRecordCommands::copyPreviousWithoutProductNameDoesNothing()
{
    EntryHarness h;
    record(h.sheet, 3).jan = QStringLiteral("4901234567894");
    record(h.sheet, 3).price = QStringLiteral("100");
    record(h.sheet, 4) = sampleRecord(4);
    h.sheet.current = 4;
    placeFocus(h, FocusAt::Button);
    const int previews = h.view.previews;
    const int runs = h.view.janFocusRuns;

    h.run(copyPreviousLabel);

    QCOMPARE(record(h.sheet, 4), sampleRecord(4));
    QCOMPARE(h.sheet.current, qint16(4));
    QCOMPARE(h.view.previews, previews);
    QCOMPARE(h.view.janFocusRuns, runs);
    QVERIFY(!h.view.focus);  // still on the button
}

void TestRecordCommands::copyPreviousAtFirstLabel()
{
    EntryHarness h;
    record(h.sheet, 1) = sampleRecord(1);
    placeFocus(h, FocusAt::Button);
    const int runs = h.view.janFocusRuns;

    h.run(copyPreviousLabel);

    QCOMPARE(record(h.sheet, 1), sampleRecord(1));
    QCOMPARE(record(h.sheet, 2), LabelRecord{});
    QCOMPARE(h.sheet.current, qint16(1));
    QCOMPARE(h.view.janFocusRuns, runs + 1);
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
    entryBoxLostFocus(EntryBox::Maker, h.sheet, h.view);

    h.run(copyPreviousLabel);

    QCOMPARE(record(h.sheet, 4), sampleRecord(3));
    QCOMPARE(record(h.sheet, 5), LabelRecord{});
    QCOMPARE(h.sheet.current, qint16(5));
    QVERIFY(h.view.focus == EntryBox::Jan);
}

void TestRecordCommands::copyFirstToAll()
{
    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.current = 7;
    placeFocus(h, FocusAt::JanBox);
    const int runs = h.view.janFocusRuns;

    h.run(copyFirstLabelToAll);

    for (int n = 1; n <= 30; ++n)
        QCOMPARE(record(h.sheet, n), sampleRecord(1));
    QCOMPARE(h.sheet.current, qint16(7));
    QCOMPARE(h.view.janFocusRuns, runs + 1);
    QCOMPARE(h.view.boxText(EntryBox::ProductName), QStringLiteral("P1"));
}

void TestRecordCommands::deleteLabel_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<int>>("labels");  // the sample each label holds afterwards, 0: empty

    QTest::newRow("label 3 of a full sheet")
        << 3 << true << (QList{1, 2} + numbers(4, 30) + QList{0});
    QTest::newRow("label 30") << 30 << true << (numbers(1, 29) + QList{0});
    QTest::newRow("answered No") << 3 << false << numbers(1, 30);
}

void TestRecordCommands::deleteLabel()
{
    QFETCH(int, current);
    QFETCH(bool, yes);
    QFETCH(QList<int>, labels);

    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.current = qint16(current);
    placeFocus(h, FocusAt::Button);
    h.view.scripted.yesNoAnswers = {yes};
    const int runs = h.view.janFocusRuns;

    h.run(::deleteLabel);

    verifyAskedOnce(h.view.scripted, {QStringLiteral("yesno"), QStringLiteral("削除しますか?。"),
                                      QStringLiteral("削除"), MessageIcon::Critical, true});
    QCOMPARE(sampleNumbers(h.sheet), labels);
    QCOMPARE(h.sheet.current, qint16(current));
    QCOMPARE(h.view.janFocusRuns, runs + 1);  // on No too
    QCOMPARE(h.view.boxText(EntryBox::ProductName), record(h.sheet, current).productName);
}

void TestRecordCommands::insertLabel_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("labels");

    QTest::newRow("at label 3") << 3 << (QList{1, 2, 0} + numbers(3, 29));
    QTest::newRow("at label 30") << 30 << (numbers(1, 29) + QList{0});
}

void TestRecordCommands::insertLabel()
{
    QFETCH(int, current);
    QFETCH(QList<int>, labels);

    EntryHarness h;
    fillLabels(h.sheet, 1, 29);
    h.sheet.current = qint16(current);
    placeFocus(h, FocusAt::JanBox);
    const int previews = h.view.previews;

    h.run(::insertLabel);

    QVERIFY(h.view.scripted.asked.isEmpty());
    QCOMPARE(sampleNumbers(h.sheet), labels);
    QCOMPARE(h.sheet.current, qint16(current));
    QCOMPARE(h.view.previews - previews, 2);
    QVERIFY(h.view.boxText(EntryBox::Jan).isEmpty());
}

void TestRecordCommands::insertRefused_data()
{
    QTest::addColumn<LabelRecord>("last");

    LabelRecord product;
    product.productName = QStringLiteral("P30");
    LabelRecord janOnly;
    janOnly.jan = QStringLiteral("4901234567894");
    LabelRecord priceOnly;
    priceOnly.price = QStringLiteral("100");
    QTest::newRow("label 30 has a product name") << product;
    QTest::newRow("label 30 has only a JAN") << janOnly;
    QTest::newRow("label 30 has only a price") << priceOnly;
}

void TestRecordCommands::insertRefused()
{
    QFETCH(LabelRecord, last);

    EntryHarness h;
    fillLabels(h.sheet, 1, 29);
    record(h.sheet, 30) = last;
    h.sheet.current = 3;
    placeFocus(h, FocusAt::Button);
    const LabelSheet before = h.sheet;
    const int runs = h.view.janFocusRuns;

    h.run(::insertLabel);

    verifyAskedOnce(h.view.scripted, {QStringLiteral("message"),
                                      QStringLiteral("最後尾にデータがあります。挿入できません。"),
                                      QStringLiteral("エラー"), MessageIcon::Critical, false});
    QVERIFY(h.sheet.records == before.records);
    QCOMPARE(h.view.janFocusRuns, runs + 1);
}

void TestRecordCommands::clearSheet_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestRecordCommands::clearSheet()
{
    QFETCH(bool, yes);

    EntryHarness h;
    fillLabels(h.sheet, 1, 30);
    h.sheet.scratch[4] = sampleRecord(5);
    h.sheet.title = QStringLiteral("labels.csv");
    h.sheet.current = 12;
    placeFocus(h, FocusAt::JanBox);
    h.view.caption = windowCaption(h.sheet.title);
    h.view.scripted.yesNoAnswers = {yes};
    const LabelSheet before = h.sheet;
    const int previews = h.view.previews;

    h.run(::clearSheet);

    verifyAskedOnce(h.view.scripted,
                    {QStringLiteral("yesno"), QStringLiteral("データを全部クリアしますか？"),
                     QStringLiteral(""), MessageIcon::None, false});
    QCOMPARE(h.sheet.current, qint16(12));
    if (!yes) {
        QVERIFY(h.sheet.records == before.records);
        QCOMPARE(h.sheet.title, before.title);
        QCOMPARE(h.view.previews, previews);
        QCOMPARE(h.view.boxText(EntryBox::ProductName), QStringLiteral("P12"));
        return;
    }
    for (int n = 1; n <= 30; ++n) {
        QCOMPARE(record(h.sheet, n), LabelRecord{});
        QCOMPARE(scratchRecord(h.sheet, n), LabelRecord{});
    }
    QCOMPARE(h.sheet.title, QString());
    QCOMPARE(h.view.caption, QString::fromUtf8("ミルタ入力画面  "));
    QCOMPARE(h.view.counter, QStringLiteral(" 12/30"));
    QCOMPARE(h.view.previews - previews, 2);
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                         EntryBox::Lot, EntryBox::Price})
        QVERIFY(h.view.boxText(box).isEmpty());
}

QTEST_GUILESS_MAIN(TestRecordCommands)
#include "tst_recordcommands.moc"
