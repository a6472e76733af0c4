// Typing a label with Enter alone: what each box stores as it loses the focus, the move on to
// the next label from the price box, the current-label frame and the recall of 前候補.

#include "EntryHarness.h"
#include "surface/Colour.h"

#include <QTest>

using namespace shelflabels;

// Makes the enum known to Qt's meta-type system, which addColumn<EntryBox> and QFETCH rely on; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(EntryBox)

namespace {

// The four lines of the last current-label frame drawn: x, y, dx, dy each.
QList<QList<double>> lastFrame(const RecordingSurface &surface)
{
    const QList<SurfaceCall> lines = surface.callsOf(SurfaceOp::DrawLine);
    QList<QList<double>> out;
    // Frames pile up on the surface as redraws repeat, so the copy starts four lines from the end:
    // at 4 if 8 are recorded. With fewer than four it starts at 0 and the result is shorter.
    for (qsizetype i = qMax<qsizetype>(0, lines.size() - 4); i < lines.size(); ++i)
        out.append(lines[i].args);
    return out;
}

}  // namespace

class TestFieldEntry : public QObject {
    Q_OBJECT

private slots:
    void clerksRun();
    void janBoxStores_data();
    void janBoxStores();
    void priceBoxAtLastLabelKeepsIt();
    void leavingPriceBoxOtherwise_data();
    void leavingPriceBoxOtherwise();
    void frame_data();
    void frame();
    void recallStepsBack();
    void recallFillsEachBoxFromItsField_data();
    void recallFillsEachBoxFromItsField();
    void recallButtonFollowsFocus();
    void boxesFollowTheDocument_data();
    void boxesFollowTheDocument();
};

void TestFieldEntry::clerksRun()
{
    EntryHarness h;
    h.open();
    QCOMPARE(h.view.counter, QStringLiteral(" 1/30"));

    h.enter(QStringLiteral("4901234567890"));
    QVERIFY(h.view.focus == EntryBox::Maker);
    QCOMPARE(h.view.boxText(EntryBox::Jan), QStringLiteral("4901234567894"));
    h.enter(QString::fromUtf8("ミルタ"));
    h.enter(QString::fromUtf8("りんごジュース"));
    h.enter(QStringLiteral("1L"));
    QVERIFY(h.view.focus == EntryBox::Lot);
    h.enter(QStringLiteral("A-12"));
    QVERIFY(h.view.focus == EntryBox::Price);
    const int shownBefore = h.shown;
    h.enter(QStringLiteral("198"));

    const LabelRecord expected{QStringLiteral("4901234567894"),
                               QString::fromUtf8("ミルタ"),
                               QString::fromUtf8("りんごジュース"),
                               QStringLiteral("1L"),
                               QStringLiteral("A-12"),
                               QStringLiteral("198")};
    QCOMPARE(record(h.sheet, 1), expected);
    QCOMPARE(h.sheet.current, qint16(2));
    QVERIFY(h.view.focus == EntryBox::Jan);
    QCOMPARE(h.view.counter, QStringLiteral(" 2/30"));
    // Label 2 is shown once, with its frame, as the move into the JAN box ends.
    QCOMPARE(h.shown - shownBefore, 1);
    QCOMPARE(h.view.surface.calls.last().op, SurfaceOp::DrawLine);
    QCOMPARE(lastFrame(h.view.surface).first().first(), labelOriginX(h.geometry, 2));
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                         EntryBox::Lot, EntryBox::Price})
        QVERIFY(h.view.boxText(box).isEmpty());
    QVERIFY(!h.view.recallEnabled);
}

void TestFieldEntry::janBoxStores_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // The typed last digit is replaced, not checked: the first twelve, weighted 1,3,1,3 and so on,
    // add up to 126, and 4 brings that to 130.
    QTest::newRow("EAN-13") << "4901234567890"
                            << "4901234567894";
    QTest::newRow("EAN-8") << "49012340"
                           << "49012347";
    QTest::newRow("12 digits as typed") << "490123456789"
                                        << "490123456789";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full-width EAN-13 becomes ASCII")
        << QString::fromUtf8("４９０１２３４５６７８９０") << "4901234567894";
    QTest::newRow("full-width 12 digits become ASCII")
        << QString::fromUtf8("４９０１２３４５６７８９") << "490123456789";
}

// The completed text has to reach the box and the record alike, or the window would show one code
// while the sheet keeps another. The step to the next label belongs to the price box, so current
// stays at 1.
void TestFieldEntry::janBoxStores()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    EntryHarness h;
    h.open();
    h.enter(typed);
    QCOMPARE(h.view.boxText(EntryBox::Jan), stored);
    QCOMPARE(record(h.sheet, 1).jan, stored);
    QCOMPARE(h.sheet.current, qint16(1));
}

// There is no label 31, so the step on from the price box has to stop at 30 while the price is
// still stored.
void TestFieldEntry::priceBoxAtLastLabelKeepsIt()
{
    EntryHarness h;
    // Set before open(), so that the JAN box's handling already works on label 30.
    h.sheet.current = 30;
    h.open();
    h.view.moveFocusTo(EntryBox::Price);
    h.enter(QStringLiteral("500"));

    QCOMPARE(record(h.sheet, 30).price, QStringLiteral("500"));
    QCOMPARE(h.sheet.current, qint16(30));
    QCOMPARE(h.view.counter, QStringLiteral(" 30/30"));
    // The boxes show label 30 again, price included.
    QCOMPARE(h.view.boxText(EntryBox::Price), QStringLiteral("500"));
}

void TestFieldEntry::leavingPriceBoxOtherwise_data()
{
    QTest::addColumn<bool>("toButton");
    QTest::addColumn<EntryBox>("target");

    QTest::newRow("click into the product box") << false << EntryBox::ProductName;
    QTest::newRow("click into the maker box") << false << EntryBox::Maker;
    // The target is not read on this row; Jan merely fills the column.
    QTest::newRow("click on a button") << true << EntryBox::Jan;
}

// Leaving the price box by mouse must end as Enter does. On a click into another box, moveFocusTo
// first gives that box the focus, and the price box's handling then passes it on to the JAN box
// before the outer call returns.
void TestFieldEntry::leavingPriceBoxOtherwise()
{
    QFETCH(bool, toButton);
    QFETCH(EntryBox, target);

    EntryHarness h;
    fillLabels(h.sheet, 1, 1);
    // With the sample price gone, the 250 checked below can only have come from the box.
    record(h.sheet, 1).price.clear();
    h.sheet.current = 1;
    h.open();
    h.view.moveFocusTo(EntryBox::Price);
    // Written past setBoxText, so boxEditedByUser takes the text as typed.
    h.view.boxes[EntryBox::Price] = QStringLiteral("250");
    if (toButton)
        h.view.moveFocusToButton();
    else
        h.view.moveFocusTo(target);

    LabelRecord first = sampleRecord(1);
    first.price = QStringLiteral("250");
    QCOMPARE(record(h.sheet, 1), first);
    QCOMPARE(h.sheet.current, qint16(2));
    QCOMPARE(h.view.counter, QStringLiteral(" 2/30"));
    QVERIFY(h.view.focus == EntryBox::Jan);
    // The box clicked into lost the focus again on the way into Text1: it must not have carried
    // label 1's text into label 2.
    QCOMPARE(record(h.sheet, 2), LabelRecord{});
}

void TestFieldEntry::frame_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");

    // Labels run three to a row, so label 30 lies two columns and nine rows from label 1: 10.75 +
    // 2 * 28.5 = 67.75 and 9.25 + 9 * 12.65 = 123.1.
    QTest::newRow("50 %, label 30") << 0.5 << 30 << 2 << 67.75 << 123.1;
    QTest::newRow("50 %, label 1") << 0.5 << 1 << 2 << 10.75 << 9.25;
    // Label 1's corner at 50 % doubles to 21.5, 18.5 here. Label 5 is one column and one row on,
    // which adds 57 and 25.3: 78.5, 43.8.
    QTest::newRow("100 %, label 5") << 1.0 << 5 << 5 << 78.5 << 43.8;
}

void TestFieldEntry::frame()
{
    QFETCH(double, zoom);
    QFETCH(int, label);
    QFETCH(int, width);
    QFETCH(double, x0);
    QFETCH(double, y0);

    SheetGeometry geometry;
    geometry.zoom = zoom;
    RecordingSurface surface;
    highlightCurrentLabel(surface, geometry, qint16(label));

    const QList<SurfaceCall> lines = surface.callsOf(SurfaceOp::DrawLine);
    QCOMPARE(lines.size(), 4);
    // A label measures 57 by 25.3 at full zoom. Lines are given as start and extent, and their
    // order is part of the check: top, left, bottom, right.
    const double w = 57 * zoom, h = 25.3 * zoom;
    const QList<QList<double>> expected{
        {x0, y0, w, 0}, {x0, y0, 0, h}, {x0, y0 + h, w, 0}, {x0 + w, y0, 0, h}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(lines[i].colour, kBlue);
        QCOMPARE(lines[i].drawWidth, width);
        QCOMPARE(lines[i].args.size(), 4);
        // QCOMPARE allows doubles a tiny relative error, which absorbs rounding in sums such as y0
        // + h; an expected 0 has to come out as exactly 0.
        for (int k = 0; k < 4; ++k)
            QCOMPARE(lines[i].args[k], expected[i][k]);
    }
    // The frame's thick pen must not carry over into the next drawing.
    QCOMPARE(surface.drawWidth(), 1);
}

void TestFieldEntry::recallStepsBack()
{
    EntryHarness h;
    record(h.sheet, 1).maker = QStringLiteral("A");
    record(h.sheet, 3).maker = QStringLiteral("C");
    h.sheet.current = 4;
    h.open();
    h.view.moveFocusTo(EntryBox::Maker);
    h.view.moveFocusToButton();  // the click on 前候補 takes the focus

    // From label 4 the walk visits 3, 2 and 1 and then stays at 1. Label 2 has no maker, and its
    // empty text is offered rather than skipped, which empties label 4's maker for that step.
    const QStringList offered{QStringLiteral("C"), QStringLiteral(""), QStringLiteral("A"),
                              QStringLiteral("A")};
    for (const QString &maker : offered) {
        recallPrevious(h.sheet, h.recall, h.view);
        QCOMPARE(h.view.boxText(EntryBox::Maker), maker);
        // The recall has to write the record itself: the maker box no longer has the focus, so no
        // focus loss will store the text later.
        QCOMPARE(record(h.sheet, 4).maker, maker);
    }
    QCOMPARE(h.recall.label, qint16(1));
    QCOMPARE(record(h.sheet, 3).maker, QStringLiteral("C"));

    // Focusing a recall box starts the walk again at the current label.
    h.view.moveFocusTo(EntryBox::Maker);
    recallPrevious(h.sheet, h.recall, h.view);
    QCOMPARE(record(h.sheet, 4).maker, QStringLiteral("C"));
}

void TestFieldEntry::recallFillsEachBoxFromItsField_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::addColumn<QString>("text");

    QTest::newRow("Text2 maker") << EntryBox::Maker << "M2";
    QTest::newRow("Text3 product") << EntryBox::ProductName << "P2";
    QTest::newRow("Text4 spec") << EntryBox::Spec << "S2";
    QTest::newRow("Text6 lot") << EntryBox::Lot << "L2";
}

void TestFieldEntry::recallFillsEachBoxFromItsField()
{
    QFETCH(EntryBox, box);
    QFETCH(QString, text);

    EntryHarness h;
    fillLabels(h.sheet, 1, 2);
    // Label 3 starts empty, so comparing whole records below shows that just the focused box's
    // field was filled from label 2.
    h.sheet.current = 3;
    h.open();
    h.view.moveFocusTo(box);
    h.view.moveFocusToButton();
    recallPrevious(h.sheet, h.recall, h.view);

    QCOMPARE(h.view.boxText(box), text);
    LabelRecord expected;
    recordField(expected, box) = text;
    QCOMPARE(record(h.sheet, 3), expected);
    QCOMPARE(record(h.sheet, 2), sampleRecord(2));
}

void TestFieldEntry::recallButtonFollowsFocus()
{
    EntryHarness h;
    // Before any recall box had the focus the button, had it been clicked, does nothing.
    recallPrevious(h.sheet, h.recall, h.view);
    // Nothing loads the boxes before open(), so an empty map proves that the recall set no text.
    QVERIFY(h.view.boxes.isEmpty());

    h.open();
    QVERIFY(!h.view.recallEnabled);
    // Lot comes last, which is why the recall state is expected to name box "6" further down.
    for (EntryBox box : {EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec, EntryBox::Lot}) {
        h.view.moveFocusTo(box);
        QVERIFY(h.view.recallEnabled);
    }
    h.view.moveFocusToButton();
    QVERIFY(h.view.recallEnabled);  // the click on the button itself keeps it on
    h.view.moveFocusTo(EntryBox::Price);
    QVERIFY(!h.view.recallEnabled);
    QCOMPARE(h.recall.box, QStringLiteral("6"));  // the price box leaves the walk as it was

    h.view.moveFocusTo(EntryBox::ProductName);  // leaving the price box ends in the JAN box
    // Had the product box's focus handling still run after the nested move, it would have switched
    // the recall button on again.
    QVERIFY(!h.view.recallEnabled);
    QVERIFY(h.view.focus == EntryBox::Jan);
}

void TestFieldEntry::boxesFollowTheDocument_data()
{
    QTest::addColumn<EntryBox>("focus");
    QTest::addColumn<bool>("typed");  // the focused box holds typing not stored yet
    QTest::newRow("JAN box looked at") << EntryBox::Jan << false;
    QTest::newRow("maker box looked at") << EntryBox::Maker << false;
    QTest::newRow("product name being typed") << EntryBox::ProductName << true;
    QTest::newRow("price being typed") << EntryBox::Price << true;
}

void TestFieldEntry::boxesFollowTheDocument()
{
    // The label changes behind the boxes (the master's answer arriving, say): every box shows
    // it, but for typing the clerk has not stored yet, which nothing may overwrite. No focus
    // move is needed for it.
    QFETCH(EntryBox, focus);
    QFETCH(bool, typed);
    EntryHarness h;
    record(h.sheet, 1) = sampleRecord(1);
    h.open();
    h.view.moveFocusTo(focus);
    if (typed)
        h.view.boxes[focus] = QStringLiteral("typed");
    const int runs = h.view.janFocusRuns;
    const int selections = h.view.selections;

    record(h.sheet, 1) = sampleRecord(5);
    h.document.commit();

    const LabelRecord &now = record(h.sheet, 1);
    for (EntryBox box : {EntryBox::Jan, EntryBox::Maker, EntryBox::ProductName, EntryBox::Spec,
                         EntryBox::Lot, EntryBox::Price})
        QCOMPARE(h.view.boxText(box),
                 box == focus && typed ? QStringLiteral("typed") : recordField(now, box));
    // Set anew, the focused box has its text selected, so that the next key replaces it.
    QCOMPARE(h.view.selections - selections, typed ? 0 : 1);
    QCOMPARE(h.view.janFocusRuns, runs);
    QVERIFY(h.view.focus == focus);
}

// A core application without a GUI is enough, as the view is a fake that opens no window.
QTEST_GUILESS_MAIN(TestFieldEntry)
#include "tst_fieldentry.moc"
