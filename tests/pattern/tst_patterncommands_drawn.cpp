// The pattern commands as the user sees them: what the preview and the paper show afterwards.

#include "EntryHarness.h"
#include "pattern/PatternCommands.h"
#include "pattern/PatternDefaults.h"
#include "render/PreviewCommands.h"
#include "render/SheetRenderer.h"

#include <QPointF>
#include <QTest>

using namespace shelflabels;

// Lets QTest carry a LabelElement in a data table: addColumn<LabelElement> stores it as a
// QVariant, and QFETCH takes it out again by that type.
Q_DECLARE_METATYPE(LabelElement)

namespace {
// The text an element prints for the one filled label of the fixture.
QString printed(LabelElement e, const LabelRecord &r)
{
    // No default label, so a compiler that checks enum switches can point at an element added
    // later. Barcode has no text and falls out of the switch to the empty string.
    switch (e) {
    case LabelElement::Jan:
        return janPrintText(r.jan);
    case LabelElement::Maker:
        return r.maker;
    case LabelElement::ProductName:
        return productNamePrintText(r.productName);
    case LabelElement::Spec:
        return r.spec;
    case LabelElement::Lot:
        return r.lot;
    case LabelElement::Price:
        return pricePrintText(r.price);
    case LabelElement::Yen:
        return QStringLiteral("円");
    case LabelElement::Barcode:
        break;
    }
    return {};
}

// Finds the first PrintText call whose text equals the wanted one exactly, so the texts of the
// fixture have to differ from each other. The call is returned as a copy and outlives a temporary
// surface such as the one paper() returns. No match means the text was not drawn.
std::optional<SurfaceCall> textCall(const RecordingSurface &surface, const QString &text)
{
    for (const SurfaceCall &c : surface.callsOf(SurfaceOp::PrintText))
        if (c.text == text)
            return c;
    return std::nullopt;
}

// The first two arguments of a PrintText call are its x and y. A text that was not drawn gets a
// place far off the sheet, so a check against a moved place fails instead of reading an empty
// optional: -1000 is not -1000 + 1.5.
QPointF placeOf(const RecordingSurface &surface, const QString &text)
{
    const std::optional<SurfaceCall> c = textCall(surface, text);
    return c ? QPointF(c->args.at(0), c->args.at(1)) : QPointF(-1000, -1000);
}

// A window stand-in whose preview is the real renderer on a recording surface, redrawn as the
// window redraws when the document says what changed, and a sheet with one label whose texts
// are all different.
struct Fixture : EntryHarness {
    // The pattern and the record are filled before the history starts and the label is shown. The
    // redraw callback has to be in place by then too, because the tests read view.surface straight
    // after construction.
    Fixture()
    {
        applyStartupDefaults(pattern, origin);
        LabelRecord &r = record(sheet, 5);
        r.jan = QStringLiteral("4901234567894");
        r.maker = QStringLiteral("メーカー");
        r.productName = QStringLiteral("品名");
        r.spec = QStringLiteral("規格");
        r.lot = QStringLiteral("ロット");
        r.price = QStringLiteral("1980");
        // The lambda holds this, so a Fixture must stay where it was built and not be copied.
        // Clearing the calls first leaves just the latest drawing on the surface; otherwise
        // textCall would still find a text that has since been hidden.
        onRedraw = [this] {
            view.surface.calls.clear();
            drawSheet(view.surface, sheet, pattern, origin, previewOptions(origin.zoom));
        };
        document.startHistory();
        showLabelOnSheet();
    }
    QString text(LabelElement e) const { return printed(e, record(sheet, 5)); }
    // Draws the current pattern and origin on a new surface at each call, with the printer's
    // options. Unlike the preview it needs no redraw, so a paper place wanted for "before" must be
    // taken before the command runs.
    RecordingSurface paper()
    {
        RecordingSurface surface(true);
        drawSheet(surface, sheet, pattern, origin, printerOptions());
        return surface;
    }
};

// Barcode is left out because printed() has no text to look for. The order must match
// kTextElementNames.
constexpr LabelElement kTextElements[] = {
    LabelElement::Jan, LabelElement::Maker, LabelElement::ProductName, LabelElement::Spec,
    LabelElement::Lot, LabelElement::Price, LabelElement::Yen};
// One name for each entry of kTextElements, in the same order. addTextElementRows counts by the
// elements, so an element added without a name would index past the end here.
const char *const kTextElementNames[] = {"Jan", "Maker", "ProductName", "Spec",
                                         "Lot", "Price", "Yen"};

void addTextElementRows()
{
    QTest::addColumn<LabelElement>("element");
    for (std::size_t i = 0; i < std::size(kTextElements); ++i)
        QTest::newRow(kTextElementNames[i]) << kTextElements[i];
}

// Counts the barcode bars of the preview, which are black FillBox calls; each match adds 1. The
// colour test keeps coloured border bars, also FillBox calls, out of the count. The paper draws
// its bars with FillBoxAt instead.
int placeholderBars(const RecordingSurface &surface)
{
    int bars = 0;
    for (const SurfaceCall &c : surface.callsOf(SurfaceOp::FillBox))
        bars += c.colour == kBlack;
    return bars;
}
}  // namespace

// Each test builds its own Fixture, passes a command to run(), and then reads two recordings:
// view.surface, which holds the last redraw of the preview, and paper(), which is drawn on demand.
// Checking both shows that a command reaches the screen and the print alike.
class TestPatternCommandsDrawn : public QObject {
    Q_OBJECT

private slots:
    void showToggleHidesAndShowsTheText_data() { addTextElementRows(); }
    void showToggleHidesAndShowsTheText();
    void showToggleHidesAndShowsTheBarcode();
    void underlineToggleUnderlinesTheText();
    void nudgeMovesOneMillimetreOnPaper_data() { addTextElementRows(); }
    void nudgeMovesOneMillimetreOnPaper();
    void printPositionMovesTheWholeSheet();
    void borderBarsFollowTheToggle();
};

void TestPatternCommandsDrawn::showToggleHidesAndShowsTheText()
{
    QFETCH(LabelElement, element);
    Fixture f;
    QVERIFY(textCall(f.view.surface, f.text(element)));
    f.run([&] { toggleShown(f.pattern, f.view, element); });
    QVERIFY(!textCall(f.view.surface, f.text(element)));
    QVERIFY(!textCall(f.paper(), f.text(element)));
    // The stored word is the opposite of the state: a hidden element holds 表示する and a visible one
    // 表示しない.
    QCOMPARE(f.pattern.style(element).shown, QStringLiteral("表示する"));
    f.run([&] { toggleShown(f.pattern, f.view, element); });
    QVERIFY(textCall(f.view.surface, f.text(element)));
    QCOMPARE(f.pattern.style(element).shown, QStringLiteral("表示しない"));
}

void TestPatternCommandsDrawn::showToggleHidesAndShowsTheBarcode()
{
    Fixture f;
    // Ten is the count for the barcode alone, since hiding it brings the count down to 0.
    QCOMPARE(placeholderBars(f.view.surface), 10);
    f.run([&] { toggleShown(f.pattern, f.view, LabelElement::Barcode); });
    QCOMPARE(placeholderBars(f.view.surface), 0);
    QVERIFY(f.paper().callsOf(SurfaceOp::FillBoxAt).isEmpty());
    f.run([&] { toggleShown(f.pattern, f.view, LabelElement::Barcode); });
    QCOMPARE(placeholderBars(f.view.surface), 10);
    QVERIFY(!f.paper().callsOf(SurfaceOp::FillBoxAt).isEmpty());
}

void TestPatternCommandsDrawn::underlineToggleUnderlinesTheText()
{
    Fixture f;
    const QString name = f.text(LabelElement::ProductName);
    QVERIFY(!textCall(f.view.surface, name)->underline);
    f.run([&] { toggleUnderline(f.pattern, f.view, LabelElement::ProductName); });
    QVERIFY(textCall(f.view.surface, name)->underline);
    QVERIFY(textCall(f.paper(), name)->underline);
    // Another element stays plain, so the toggle touches the style of one element and not the
    // whole label.
    QVERIFY(!textCall(f.view.surface, f.text(LabelElement::Maker))->underline);
    f.run([&] { toggleUnderline(f.pattern, f.view, LabelElement::ProductName); });
    QVERIFY(!textCall(f.view.surface, name)->underline);
}

void TestPatternCommandsDrawn::nudgeMovesOneMillimetreOnPaper()
{
    QFETCH(LabelElement, element);
    Fixture f;
    const QString text = f.text(element);
    const QPointF previewBefore = placeOf(f.view.surface, text);
    const QPointF paperBefore = placeOf(f.paper(), text);
    for (int click = 0; click < 3; ++click)
        f.run([&] { nudgeElement(f.pattern, f.view, element, NudgeDirection::Right); });
    f.run([&] { nudgeElement(f.pattern, f.view, element, NudgeDirection::Up); });

    // Three clicks right and one up add up to (3, -1) mm, with y growing downwards. The preview is
    // drawn at half scale here, which makes (1.5, -0.5).
    QCOMPARE(placeOf(f.view.surface, text), previewBefore + QPointF(1.5, -0.5));
    QCOMPARE(placeOf(f.paper(), text), paperBefore + QPointF(3.0, -1.0));
    // The element to compare with must not be the one being moved, so Jan stands in when Yen is
    // under test. Its place is checked against a fresh Fixture that saw no nudge.
    const LabelElement otherElement =
        element == LabelElement::Yen ? LabelElement::Jan : LabelElement::Yen;
    const QString other = f.text(otherElement);
    QCOMPARE(placeOf(f.paper(), other), placeOf(Fixture().paper(), other));

    // The opposite clicks have to lead back to exactly the starting place, so no remainder may
    // build up in the offsets.
    for (int click = 0; click < 3; ++click)
        f.run([&] { nudgeElement(f.pattern, f.view, element, NudgeDirection::Left); });
    f.run([&] { nudgeElement(f.pattern, f.view, element, NudgeDirection::Down); });
    QCOMPARE(placeOf(f.paper(), text), paperBefore);
}

void TestPatternCommandsDrawn::printPositionMovesTheWholeSheet()
{
    Fixture f;
    f.pattern.adjustX = QStringLiteral("5");  // as read with a pattern; the origin did not move
    const QString price = f.text(LabelElement::Price);
    const QPointF paperBefore = placeOf(f.paper(), price);
    // The numbers are copied out before the commands run, because the redraw clears the recorded
    // calls.
    const QPointF cellBefore(f.view.surface.callsOf(SurfaceOp::DrawBox).first().args.at(0),
                             f.view.surface.callsOf(SurfaceOp::DrawBox).first().args.at(1));
    f.run([&] { stepPrintPosition(f.pattern, f.origin, f.view, PrintAxis::X, PrintStep::Plus); });
    f.run([&] { stepPrintPosition(f.pattern, f.origin, f.view, PrintAxis::Y, PrintStep::Minus); });

    QCOMPARE(f.pattern.adjustX, QStringLiteral("6"));
    QCOMPARE(f.pattern.adjustY, QStringLiteral("-1"));
    // The X step moves the sheet by 1 mm, not by the 6 now in adjustX: a step shifts the origin by
    // one and counts the text up separately, 5 to 6. Y goes from 0 to -1 the same way.
    QCOMPARE(placeOf(f.paper(), price), paperBefore + QPointF(1.0, -1.0));
    const SurfaceCall cell = f.view.surface.callsOf(SurfaceOp::DrawBox).first();
    QCOMPARE(QPointF(cell.args.at(0), cell.args.at(1)), cellBefore + QPointF(0.5, -0.5));
}

void TestPatternCommandsDrawn::borderBarsFollowTheToggle()
{
    Fixture f;
    const auto borderBars = [&] {
        int bars = 0;
        for (const SurfaceCall &c : f.view.surface.callsOf(SurfaceOp::FillBox))
            bars += c.colour == 0x0000FF00u;
        return bars;
    };
    // Answers the colour choice that comes with switching the border on. Green keeps the border
    // bars apart from the black barcode bars in the same list of FillBox calls.
    f.view.scripted.colourAnswers = {Colour(0x0000FF00)};
    f.run([&] { toggleBorder(f.pattern, f.view); });
    QCOMPARE(borderBars(), 2);
    f.run([&] { toggleBorder(f.pattern, f.view); });
    QCOMPARE(borderBars(), 0);
    // Switching the border off removes the bars but keeps the chosen colour in the pattern.
    QCOMPARE(f.pattern.borderColor, qint32(0x0000FF00));
}

QTEST_MAIN(TestPatternCommandsDrawn)
#include "tst_patterncommands_drawn.moc"
