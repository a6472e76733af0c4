// The sheet document without a window: a commit makes one named step and says exactly what
// changed, undo puts the values back and says so, and the saved state leaves the print position
// to the printer.

#include "SampleRecords.h"
#include "document/SheetDocument.h"
#include "files/Recovery.h"
#include "pattern/PatternDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>

using namespace shelflabels;

namespace {

using Change = std::function<void(SheetDocument &)>;

// How many times each signal fired, in the order of the columns below.
struct Told {
    // The spies are initialised in this order. saved is not part of counts(), so tests that care
    // about the saved state ask it directly.
    QSignalSpy records, pattern, origin, current, file, saved;
    // A spy counts from its construction on. Make this after the document is filled and its
    // history started, or the preparation is counted too.
    explicit Told(SheetDocument &d)
        : records(&d, &SheetDocument::recordsChanged), pattern(&d, &SheetDocument::patternChanged),
          origin(&d, &SheetDocument::originChanged),
          current(&d, &SheetDocument::currentLabelChanged), file(&d, &SheetDocument::fileChanged),
          saved(&d, &SheetDocument::savedStateChanged)
    {
    }
    QList<qsizetype> counts() const
    {
        return {records.size(), pattern.size(), origin.size(), current.size(), file.size()};
    }
};

}  // namespace

// Lets a test row carry a function: QTest stores column values as variants, and those need a known
// meta type.
Q_DECLARE_METATYPE(Change)

class TestSheetDocument : public QObject {
    Q_OBJECT
private slots:
    void commitTellsWhatChanged_data();
    void commitTellsWhatChanged();
    void undoPutsBackAndTells();
    void printPositionIsNoChangeOfTheSheet();
    void recoveryFollowsTheSavedState();
    void saleEditingLeavesThePattern();
};

void TestSheetDocument::commitTellsWhatChanged_data()
{
    // Each row holds an edit as a function, because the document it works on is created only when
    // the test runs.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("step");  // the undo step it makes; empty: none
    QTest::addColumn<QList<qsizetype>>("told");
    // A braced list cannot stand to the right of <<, so this turns it into the exact type of the
    // column. The places are records, pattern, origin, current label and file.
    const auto list = [](std::initializer_list<qsizetype> l) { return QList<qsizetype>(l); };
    // No name is given, so the step gets the default one for typing.
    QTest::newRow("a typed field")
        << Change([](SheetDocument &d) { record(d.sheet(), 3).maker = QStringLiteral("M"); })
        << kTypingStep << list({1, 0, 0, 0, 0});
    // Clearing a label and moving to another are two changes in one commit: two signals, but a
    // single step to undo.
    QTest::newRow("a named command") << Change([](SheetDocument &d) {
        d.nameStep(QStringLiteral("削除"));
        record(d.sheet(), 1) = LabelRecord{};
        d.sheet().current = 2;
    }) << QStringLiteral("削除") << list({1, 0, 0, 1, 0});
    QTest::newRow("the pattern") << Change([](SheetDocument &d) {
        d.nameStep(QStringLiteral("縁取"));
        d.pattern().borderOn = kBorderOnText;
    }) << QStringLiteral("縁取") << list({0, 1, 0, 0, 0});
    // The position is held twice, as a number in the origin and as text in the pattern, so both
    // signals are expected.
    QTest::newRow("the print position") << Change([](SheetDocument &d) {
        d.nameStep(QStringLiteral("印字位置"));
        d.origin().originX += 1;
        d.pattern().adjustX = QStringLiteral("1");
    }) << QStringLiteral("印字位置") << list({0, 1, 1, 0, 0});
    // The price elements and the sale pattern are the pattern's too, though no label file
    // holds them.
    QTest::newRow("a price element") << Change([](SheetDocument &d) {
        d.nameStep(QStringLiteral("特売の文字"));
        d.editedPrices().saleBadge = false;
    }) << QStringLiteral("特売の文字")
                                     << list({0, 1, 0, 0, 0});
    QTest::newRow("the sale pattern opened") << Change([](SheetDocument &d) {
        d.nameStep(QStringLiteral("特売パターンを開く"));
        // From this assignment on, editedPattern() is the sale pattern, so the next line edits
        // that one. Opening and editing in the same commit still give one signal and one step.
        d.saleEditing() = {defaultSalePattern(d.pattern(), d.prices()), true};
        d.editedPattern().style(LabelElement::Maker).offsetX = 4;
    }) << QStringLiteral("特売パターンを開く")
                                             << list({0, 1, 0, 0, 0});
    // Moving between labels is told to listeners but is nothing to undo.
    QTest::newRow("another label shown") << Change([](SheetDocument &d) { d.sheet().current = 7; })
                                         << QString() << list({0, 0, 0, 1, 0});
    // A new title and path belong to the file, not to the content, so no step is made and undo
    // cannot take a save back.
    QTest::newRow("a save as") << Change([](SheetDocument &d) {
        d.sheet().title = QStringLiteral("/tmp/a.csv");
        d.savePath() = QStringLiteral("/tmp/a.csv");
    }) << QString() << list({0, 0, 0, 0, 1});
    QTest::newRow("nothing") << Change([](SheetDocument &) {}) << QString()
                             << list({0, 0, 0, 0, 0});
}

void TestSheetDocument::commitTellsWhatChanged()
{
    QFETCH(Change, change);
    QFETCH(QString, step);
    QFETCH(QList<qsizetype>, told);
    SheetDocument document;
    fillLabels(document.sheet(), 1, 5);
    // The order matters: the filled sheet becomes the saved state and then the start of the
    // history, so the filling itself is no step and no unsaved change.
    document.markOpened();
    document.startHistory();
    Told spy(document);
    change(document);
    document.commit();
    QCOMPARE(spy.counts(), told);
    QCOMPARE(document.undoStack().count(), step.isEmpty() ? 0 : 1);
    // undoText() is empty on an empty stack, which matches the empty name in rows that make no
    // step.
    QCOMPARE(document.undoStack().undoText(), step);
    // The name was for that step only.
    record(document.sheet(), 9).lot = QStringLiteral("L");
    document.commit();
    QCOMPARE(document.undoStack().undoText(), kTypingStep);
}

void TestSheetDocument::undoPutsBackAndTells()
{
    SheetDocument document;
    fillLabels(document.sheet(), 1, 5);
    document.markOpened();
    document.startHistory();
    // A copy, taken before the edits, to compare with after the undo.
    const LabelSheet before = document.sheet();
    document.nameStep(QStringLiteral("削除"));
    record(document.sheet(), 4) = LabelRecord{};
    document.pattern().borderOn = kBorderOnText;
    document.commit();
    // Moves away from label 4 without making a step, so that the undo below has to bring that
    // label back into view.
    document.sheet().current = 9;
    document.commit();
    QVERIFY(document.hasUnsavedChanges());

    Told spy(document);
    document.undo();
    QVERIFY(document.sheet().records == before.records);
    QCOMPARE(document.pattern().borderOn, LayoutPattern{}.borderOn);
    // The label the step touched is shown.
    QCOMPARE(document.currentLabel(), qint16(4));
    // Records and pattern go back together in one undo, and the view moves from label 9 to 4. The
    // origin and the file were not touched.
    QCOMPARE(spy.counts(), QList<qsizetype>({1, 1, 0, 1, 0}));
    QCOMPARE(spy.saved.size(), 1);
    // The signal's first argument tells whether there are unsaved changes; undoing the only step
    // leads back to the opened state.
    QCOMPARE(spy.saved.last().first().toBool(), false);
    QVERIFY(!document.hasUnsavedChanges());
    // Undoing made no step of its own.
    document.commit();
    // A new step at this point would also have thrown away the undone one, and the redo below
    // would have nothing to bring back.
    QCOMPARE(document.undoStack().index(), 0);
    document.redo();
    QCOMPARE(record(document.sheet(), 4), LabelRecord{});
}

void TestSheetDocument::printPositionIsNoChangeOfTheSheet()
{
    SheetDocument document;
    document.markOpened();
    document.startHistory();
    document.origin().originX -= 1;
    document.pattern().adjustX = QStringLiteral("-1");
    document.commit();
    // The move can be undone like any other step, yet it does not count as a change to be saved.
    QVERIFY(!document.hasUnsavedChanges());
    QCOMPARE(document.undoStack().count(), 1);
    // Whatever else of the pattern changes is.
    document.pattern().style(LabelElement::Price).offsetX = 2;
    document.commit();
    QVERIFY(document.hasUnsavedChanges());
}

void TestSheetDocument::recoveryFollowsTheSavedState()
{
    QTemporaryDir dir;
    // Declared before the document, which is given its address, so the store is destroyed after
    // it.
    RecoveryStore store(dir.path());
    QVERIFY(!store.open());
    SheetDocument document;
    applyStartupDefaults(document.pattern(), document.origin());
    document.markOpened();
    document.startHistory();
    document.keepRecoveryIn(&store);
    QString typed;
    // Stands in for an input field: it puts text that has not been committed into the sheet it is
    // handed. The test changes typed to simulate typing and clearing.
    document.setTypingSource([&typed](LabelSheet &sheet) {
        if (!typed.isEmpty())
            record(sheet, sheet.current).jan = typed;
    });
    // Only the print position moved: nothing to recover.
    document.origin().originY += 1;
    document.commit();
    document.writeRecoveryNow();
    QVERIFY(!QFile::exists(store.path()));
    // Typing not yet stored is kept.
    typed = QStringLiteral("4901234567894");
    document.writeRecoveryNow();
    QVERIFY(QFile::exists(store.path()));
    QFile file(store.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RecoveryContents kept = parseRecoveryFile(file.readAll(), document.pattern());
    QVERIFY(kept.whole);
    // Label 1 is the current one, so the typed code turns up in record 0 although no commit
    // followed the typing.
    QCOMPARE(kept.sheet.records[0].jan, typed);
    // A moved print position does not cause a recovery file, but once there is one, it is written
    // along.
    QCOMPARE(kept.files.originY, document.origin().originY);
    QVERIFY(!document.recoveryNoLongerNeeded());
    document.letGo();
    typed.clear();
    // Before, the pending text alone made the recovery necessary. With letGo called and the text
    // gone, it is not needed any more.
    QVERIFY(document.recoveryNoLongerNeeded());
}

// While the sale pattern is open the edited pattern is the sale pattern's: the sheet's own pattern
// and price elements, and so its saved state, stay as they were; undo closes it again.
void TestSheetDocument::saleEditingLeavesThePattern()
{
    SheetDocument document;
    fillLabels(document.sheet(), 1, 5);
    document.markOpened();
    document.startHistory();
    // Copies of the sheet's own pattern and prices, to show later that editing the sale pattern
    // left them alone.
    const LayoutPattern pattern = document.pattern();
    const PricePattern prices = document.prices();
    document.saleEditing() = {defaultSalePattern(pattern, prices), true};
    document.commit();
    // Addresses are compared, not values: edits must go into the open sale pattern itself and not
    // into an equal copy.
    QVERIFY(&document.editedPattern() == &document.saleEditing().pattern->layout);
    document.editedPattern().style(LabelElement::Price).offsetY = 3;
    document.editedPrices().style(PriceElement::UnitPrice).shown = kShownText;
    document.commit();
    QVERIFY(document.pattern() == pattern);
    QVERIFY(document.prices() == prices);
    QVERIFY(!document.hasUnsavedChanges());
    QCOMPARE(document.saleEditing().pattern->layout.style(LabelElement::Price).offsetY, qint16(3));
    // The two commits made two steps. The first undo takes back the moved price and leaves the
    // sale pattern open with its default values; the second one closes it.
    document.undo();
    QCOMPARE(document.saleEditing().pattern->layout.style(LabelElement::Price).offsetY,
             defaultSalePattern(pattern, prices).layout.style(LabelElement::Price).offsetY);
    document.undo();
    QVERIFY(!document.saleEditing().open);
    // With the sale pattern closed, edits go to the sheet's own pattern again.
    QVERIFY(&document.editedPattern() == &document.pattern());
}

QTEST_MAIN(TestSheetDocument)
#include "tst_sheetdocument.moc"
