// The renderer and the grid, call by call: which texts stand where, in which font, and what the
// preview shows that paper does not.

#include "RecordingSurface.h"
#include "RenderFixture.h"
#include "render/SheetRenderer.h"
#include "surface/PainterSurface.h"

#include <QImage>
#include <QTest>
#include <stdexcept>

using namespace shelflabels;

// Lets a data column carry a Calibration, as calibrationMovesOnlyPaper needs; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Calibration)

namespace {

// The widths of the light boxes that each printed symbol lies on, one per symbol.
QList<double> symbolWidths(const QList<SurfaceCall> &boxes)
{
    QList<double> widths;
    // The dark bars are boxes of the same kind, so only the white fill tells a symbol's background
    // from them. The widths keep the order of drawing, which lets a test tell which label got
    // which symbol.
    for (const SurfaceCall &c : boxes)
        if (c.colour == Colour(0xFFFFFF))
            widths.append(c.args.at(2));
    return widths;
}

// The surface is the first member, so a test can brace in a printing surface with its own
// resolution and leave the report empty; without braces it is a default surface, as the preview
// tests use.
struct Drawn {
    RecordingSurface surface;
    SheetDrawReport report;
};

// A sheet and what it is drawn for.
struct TargetSheet : LabelSheet {
    DrawTarget target = DrawTarget::Preview;
};

// Deriving from LabelSheet lets the same object go to fixture::fill and drawSheet, while the
// target travels along for optionsFor.
TargetSheet sheetIn(DrawTarget target)
{
    TargetSheet sheet;
    sheet.target = target;
    return sheet;
}

// The options a window would draw the sheet with at the zoom the geometry holds.
DrawOptions optionsFor(const TargetSheet &sheet, const SheetGeometry &g)
{
    DrawOptions options = sheet.target == DrawTarget::Printer ? printerOptions() : DrawOptions{};
    // The geometry's zoom goes into the printer's options too. Paper must still come out at full
    // size, which placesAndStyles and zoomAfterPrinting check by starting the printer from 0.5.
    options.zoom = g.zoom;
    return options;
}

void draw(Drawn &out, const TargetSheet &sheet, const LayoutPattern &pattern,
          const SheetGeometry &g)
{
    out.report = drawSheet(out.surface, sheet, pattern, g, optionsFor(sheet, g));
}

// The texts of one element: each element has its own font size in the fixture pattern.
QList<SurfaceCall> textsOf(const RecordingSurface &s, LabelElement e, double zoom)
{
    // The zoom has to be the one the text was drawn at: 1.0 on paper even where the geometry holds
    // 0.5. With another zoom the sizes no longer match, and the list comes back empty or holds a
    // different element's texts. The comparison is fuzzy because the recorded size is a product of
    // doubles.
    QList<SurfaceCall> out;
    for (const SurfaceCall &c : s.callsOf(SurfaceOp::PrintText))
        if (qFuzzyCompare(c.fontSize, fixture::sizeOf(e) * zoom))
            out.append(c);
    return out;
}

// A surface whose drawing fails on a marked text, or at once, as a device error would.
class FailingSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;
    // Set after construction, this makes the failure come from setting up the scale, outside the
    // drawing of a single label; the marked text fails inside one. The renderer treats the two
    // differently.
    bool failAtOnce = false;
    void setScaleMillimetres() override
    {
        if (failAtOnce)
            throw std::runtime_error("device gone");
        RecordingSurface::setScaleMillimetres();
    }
    void printText(const QString &text) override
    {
        // The throw comes before the base class records the call, so a failed text leaves no trace
        // in the surface's calls.
        if (text.contains(QStringLiteral("壊")))
            throw std::runtime_error("cannot draw");
        RecordingSurface::printText(text);
    }
};

bool sameArgs(const QList<double> &a, const QList<double> &b)
{
    // The sizes are compared first, so that at(i) stays in range for both lists. The tolerance of
    // 1e-9 absorbs the rounding that comes from adding and scaling the same terms in a different
    // order.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (qAbs(a.at(i) - b.at(i)) > 1e-9)
            return false;
    return true;
}
// The argument is variadic because the preprocessor splits a braced list at its commas;
// __VA_ARGS__ puts it together again. It expands to QVERIFY, which returns from the calling
// function on failure, so it belongs directly in a test function.
#define COMPARE_ARGS(actual, ...) QVERIFY(sameArgs((actual), QList<double>(__VA_ARGS__)))

// Both numbers end in a correct check digit, so paper gives them a symbol. For the 13 digits the
// weighted sum is 24 + 3 * 34 = 126, which 4 brings up to 130.
const QString kJan13 = QStringLiteral("4901234567894");
const QString kJan8 = QStringLiteral("49123456");

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which then runs once
// per row. The tests share nothing but the helpers above: each builds its own sheet, geometry and
// surface, so a failed one leaves nothing behind for the next.
class TestRenderer : public QObject {
    Q_OBJECT
private slots:
    void printedTexts_data();
    void printedTexts();
    void placesAndStyles_data();
    void placesAndStyles();
    void longPriceEndsWhereFiveDigitsEnd();
    void borderIgnoresNudges();
    void previewFramesAndPlaceholders_data();
    void previewFramesAndPlaceholders();
    void labelWithoutProductNameIsNotDrawn();
    void paperHasBarcodesButNoFrames();
    void zoomAfterPrinting_data();
    void zoomAfterPrinting();
    void failingLabelDoesNotEndThePage();
    void failingSurfaceStillRestoresZoom();
    void gridNumbersEveryCell();
    void calibrationMovesOnlyPaper_data();
    void calibrationMovesOnlyPaper();
};

void TestRenderer::printedTexts_data()
{
    // The element travels as an int, which needs no metatype of its own, and is cast back in the
    // test.
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("jan");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("expected");
    const int price = int(LabelElement::Price), name = int(LabelElement::ProductName),
              jan = int(LabelElement::Jan), yen = int(LabelElement::Yen);
    const QString n = QStringLiteral("品");
    // A price is padded on the left to five characters: 1980 gets one space, 980 two, an empty
    // price five. From five digits on it is left as it is, and 123456 must not lose a digit.
    QTest::newRow("price 1980 one space") << price << kJan13 << n << "1980"
                                          << " 1980";
    QTest::newRow("price 12345 unchanged") << price << kJan13 << n << "12345"
                                           << "12345";
    QTest::newRow("price 123456 whole") << price << kJan13 << n << "123456"
                                        << "123456";
    QTest::newRow("price spaces trimmed") << price << kJan13 << n << "  980 "
                                          << "  980";
    QTest::newRow("empty price five spaces") << price << kJan13 << n << ""
                                             << "     ";
    // U+3000 counts as a character of the price: with the three digits it makes four, so one space
    // goes in front. QString::trimmed would strip it, since Qt counts it as white space.
    QTest::newRow("full-width space is text") << price << kJan13 << n << "\u3000980"
                                              << " \u3000980";
    QTest::newRow("yen without price") << yen << kJan13 << n << ""
                                       << "円";
    // The padding of a name does not fall by one space per character: one character gets 8 spaces
    // and three get 7, while eleven get 1 and twelve none. The rows pin both ends of that range.
    QTest::newRow("name of 1") << name << kJan13 << "あ"
                               << "1"
                               << "        あ";
    QTest::newRow("name of 3") << name << kJan13 << "あいう"
                               << "1"
                               << "       あいう";
    QTest::newRow("name of 11") << name << kJan13 << "あいうえおかきくけこさ"
                                << "1"
                                << " あいうえおかきくけこさ";
    QTest::newRow("name of 12") << name << kJan13 << "あいうえおかきくけこさし"
                                << "1"
                                << "あいうえおかきくけこさし";
    // A JAN is padded to twelve characters, so 8 digits get four spaces, while 12 and 13 digits
    // stay unchanged.
    QTest::newRow("jan of 8 four spaces") << jan << kJan8 << n << "1"
                                          << "    49123456";
    QTest::newRow("jan of 12 as digits") << jan << "490123456789" << n << "1"
                                         << "490123456789";
    QTest::newRow("jan of 13 unchanged") << jan << kJan13 << n << "1" << kJan13;
}

void TestRenderer::printedTexts()
{
    QFETCH(int, element);
    QFETCH(QString, jan);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, expected);
    TargetSheet sheet = sheetIn(DrawTarget::Preview);
    fixture::fill(sheet, 1, jan, name, price);
    SheetGeometry g;
    Drawn d;
    draw(d, sheet, fixture::pattern(), g);
    const QList<SurfaceCall> texts = textsOf(d.surface, LabelElement(element), g.zoom);
    // Exactly one text may match: none would mean the element was skipped, two that it was drawn
    // twice or that two elements share a font size.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().text, expected);
}

void TestRenderer::placesAndStyles_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<double>("zoom");  // the zoom the texts are drawn at
    QTest::newRow("preview 50%") << int(DrawTarget::Preview) << 0.5;
    QTest::newRow("preview 100%") << int(DrawTarget::Preview) << 1.0;
    QTest::newRow("printer from 50%") << int(DrawTarget::Printer) << 1.0;
}

void TestRenderer::placesAndStyles()
{
    QFETCH(int, target);
    QFETCH(double, zoom);
    // The place of each text inside its label in millimetres, before the pattern's nudge. The
    // barcode is missing here because it is no text.
    const struct {
        LabelElement element;
        double x, y;
    } bases[] = {{LabelElement::Jan, 30, 8.5},  {LabelElement::ProductName, 4, 12},
                 {LabelElement::Price, 20, 17}, {LabelElement::Yen, 38, 21},
                 {LabelElement::Maker, 5, 9},   {LabelElement::Spec, 8, 16},
                 {LabelElement::Lot, 8, 19}};
    LayoutPattern p = fixture::pattern();
    for (int i = 0; i < kElementCount; ++i) {
        ElementStyle &s = p.style(LabelElement(i));
        // The nudges differ from element to element and run in opposite directions, so a nudge
        // taken from the wrong element or an exchanged x and y shows up as a wrong place.
        s.offsetX = qint16(i - 3);
        s.offsetY = qint16(2 - i);
        s.bold = i % 2 == 0;
        s.italic = i % 3 == 0;
        s.underline = kUnderlineText;  // ignored where the element has no underline toggle
    }
    TargetSheet sheet = sheetIn(DrawTarget(target));
    fixture::fill(sheet, 5, QStringLiteral("490123456789"), QStringLiteral("商品"));
    SheetGeometry g;
    // Not the default of 21.5, so a renderer that used a fixed origin would fail.
    g.originX = 16.5;
    // For the printer the geometry holds 0.5 while the texts are expected at 1.0: paper must
    // ignore the preview's zoom.
    g.zoom = target == int(DrawTarget::Printer) ? 0.5 : zoom;
    Drawn d;
    draw(d, sheet, p, g);
    QCOMPARE(d.surface.texts().size(), 7);
    for (const auto &b : bases) {
        const ElementStyle &s = p.style(b.element);
        const QList<SurfaceCall> texts = textsOf(d.surface, b.element, zoom);
        QCOMPARE(texts.size(), 1);
        const SurfaceCall &t = texts.first();
        // Label 5 is column 1, row 1.
        QCOMPARE(t.args.at(0), zoom * (57 + 16.5 + b.x + s.offsetX));
        // The nudge is scaled along with the rest. For the product name at 50 %, without its
        // nudge, the place is 0.5 * (57 + 16.5 + 4) = 38.75 across and 0.5 * (25.3 + 18.5 + 12) =
        // 27.9 down.
        QCOMPARE(t.args.at(1), zoom * (25.3 + 18.5 + b.y + s.offsetY));
        QCOMPARE(t.fontName, kMinchoFace);
        QCOMPARE(t.colour, Colour(s.color));
        QCOMPARE(t.bold, s.bold);
        QCOMPARE(t.italic, s.italic);
        QCOMPARE(t.underline, hasUnderlineToggle(b.element));
        QCOMPARE(t.scale, ScaleMode::Millimetres);
    }
}

void TestRenderer::longPriceEndsWhereFiveDigitsEnd()
{
    // Drawn for real: the right edge of the ink is where the eye checks the alignment.
    auto rightInkEdge = [](const QString &price) {
        QImage image(794, 1123, QImage::Format_RGB32);
        // 3780 dots per metre are 96 dpi, the figure the scan below uses to turn millimetres into
        // pixels.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        LayoutPattern p = fixture::pattern();
        // The face itself: this test sets up no substitutions for the Windows names.
        p.style(LabelElement::Price).fontName = QStringLiteral("IPAMincho");
        // With the other elements hidden, the rightmost dark pixel in the scanned rows can only
        // belong to the price.
        for (int i = 0; i < kElementCount; ++i)
            if (LabelElement(i) != LabelElement::Price)
                p.style(LabelElement(i)).shown = kHiddenText;
        TargetSheet sheet = sheetIn(DrawTarget::Preview);
        fixture::fill(sheet, 1, QString(), QStringLiteral("品"), price);
        SheetGeometry g;
        g.zoom = 1.0;
        {
            // The surface goes out of scope before the pixels are read, so that painting on the
            // image has ended by then.
            PainterSurface surface(&image, false);
            drawSheet(surface, sheet, p, g, optionsFor(sheet, g));
        }
        // The price row of label 1, inside the cell, below its frame.
        int edge = -1;
        // The rows run from 35.5 mm to 43.5 mm, pixels 134 to 164. The columns stay 1 mm inside
        // the cell on both sides, and the threshold of 128 also leaves out the frame, whose grey
        // is exactly 128.
        const int top = int((18.5 + 17) / 25.4 * 96), bottom = int((18.5 + 25) / 25.4 * 96);
        for (int y = top; y < bottom; ++y)
            for (int x = int(22.5 / 25.4 * 96); x < int((21.5 + 56) / 25.4 * 96); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    edge = std::max(edge, x);
        return edge;
    };
    const int five = rightInkEdge(QStringLiteral("12345"));
    // Without ink the edge stays -1 for each price, and the comparisons below would then pass on
    // empty pictures.
    QVERIFY(five > 0);
    // One pixel, about 0.26 mm, is allowed for the shapes of the different last digits and for
    // rounding. Extra digits have to grow to the left.
    QVERIFY(qAbs(rightInkEdge(QStringLiteral("123456")) - five) <= 1);
    QVERIFY(qAbs(rightInkEdge(QStringLiteral("1234567")) - five) <= 1);
    QVERIFY(qAbs(rightInkEdge(QStringLiteral("980")) - five) <= 1);
}

void TestRenderer::borderIgnoresNudges()
{
    LayoutPattern p = fixture::pattern();
    p.borderOn = kBorderOnText;
    p.borderColor = 0x000080FF;
    // The nudges are large and go to each style, so a border that followed any one of them would
    // be far off.
    for (ElementStyle &s : p.styles) {
        s.offsetX = 9;
        s.offsetY = -7;
    }
    TargetSheet sheet = sheetIn(DrawTarget::Preview);
    fixture::fill(sheet, 7, QStringLiteral("1234"), QStringLiteral("品"));
    fixture::fill(sheet, 8, QStringLiteral("1234"), QString());  // no name: no border
    SheetGeometry g;
    Drawn d;
    draw(d, sheet, p, g);
    QList<SurfaceCall> bars;
    // The border's own colour picks out its bars. The JAN of four digits brings no placeholder
    // bars, which are filled boxes too.
    for (const SurfaceCall &c : d.surface.callsOf(SurfaceOp::FillBox))
        if (c.colour == Colour(p.borderColor))
            bars.append(c);
    QCOMPARE(bars.size(), 2);
    // Label 7 is column 0, row 2.
    const double x = 0.5 * (21.5 + 3), y = 0.5 * (2 * 25.3 + 18.5);
    COMPARE_ARGS(bars.at(0).args, {x, y + 0.5 * 1.5, 0.5 * 46, 0.5 * 1});
    COMPARE_ARGS(bars.at(1).args, {x, y + 0.5 * 23, 0.5 * 46, 0.5 * 1});
}

void TestRenderer::previewFramesAndPlaceholders_data()
{
    QTest::addColumn<QString>("jan");
    QTest::addColumn<bool>("barcodeShown");
    QTest::addColumn<int>("nudgeX");
    QTest::addColumn<int>("nudgeY");
    QTest::addColumn<bool>("bars");
    QTest::newRow("13 digits") << kJan13 << true << 0 << 0 << true;
    QTest::newRow("8 digits") << kJan8 << true << 0 << 0 << true;
    // The placeholder depends on the number of digits, not on the check digit: the last digit
    // should be 4 here. Paper does refuse this number, as paperHasBarcodesButNoFrames shows.
    QTest::newRow("wrong check digit still placeholder")
        << "4901234567890" << true << 0 << 0 << true;
    QTest::newRow("12 digits none") << "490123456789" << true << 0 << 0 << false;
    QTest::newRow("hidden barcode none") << kJan13 << false << 0 << 0 << false;
    QTest::newRow("nudged barcode") << kJan13 << true << 2 << -1 << true;
}

void TestRenderer::previewFramesAndPlaceholders()
{
    QFETCH(QString, jan);
    QFETCH(bool, barcodeShown);
    QFETCH(int, nudgeX);
    QFETCH(int, nudgeY);
    QFETCH(bool, bars);
    LayoutPattern p = fixture::pattern();
    ElementStyle &bar = p.style(LabelElement::Barcode);
    bar.shown = barcodeShown ? kShownText : kHiddenText;
    bar.offsetX = qint16(nudgeX);
    bar.offsetY = qint16(nudgeY);
    TargetSheet sheet = sheetIn(DrawTarget::Preview);
    fixture::fill(sheet, 30, jan, QStringLiteral("品"));
    SheetGeometry g;
    Drawn d;
    draw(d, sheet, p, g);

    QCOMPARE(d.surface.calls.first().op, SurfaceOp::Clear);
    const QList<SurfaceCall> frames = d.surface.callsOf(SurfaceOp::DrawBox);
    // Only label 30 is filled, yet each cell of the sheet gets its frame. The last one starts at
    // 0.5 * (114 + 21.5) = 67.75 and 0.5 * (227.7 + 18.5) = 123.1.
    QCOMPARE(frames.size(), 30);
    COMPARE_ARGS(frames.last().args, {67.75, 123.1, 28.5, 12.65});
    for (const SurfaceCall &f : frames)
        QCOMPARE(f.colour, Colour(0x808080));
    QVERIFY(d.surface.callsOf(SurfaceOp::FillBoxAt).isEmpty());  // never real bars

    const QList<SurfaceCall> placeholders = d.surface.callsOf(SurfaceOp::FillBox);
    // The ten bars are a fixed drawing, the same number for 8 and 13 digits.
    QCOMPARE(placeholders.size(), bars ? 10 : 0);
    if (bars) {
        // Label 30: column 2, row 9; bar 3 is 3 mm wide at 16 mm.
        const SurfaceCall &third = placeholders.at(2);
        // Unnudged the third bar starts at 75.75, 124.1; the nudge of 2 and -1 moves it to 76.75,
        // 123.6, because a nudge is halved with the zoom.
        QCOMPARE(third.args.at(0), 0.5 * (114 + 21.5 + 16 + nudgeX));
        QCOMPARE(third.args.at(1), 0.5 * (9 * 25.3 + 18.5 + 2 + nudgeY));
        QCOMPARE(third.args.at(2), 1.5);
        QCOMPARE(third.args.at(3), 3.15);
        QCOMPARE(third.colour, kBlack);
    }
    // The digits print whether or not there are bars.
    QCOMPARE(textsOf(d.surface, LabelElement::Jan, 0.5).size(), 1);
}

void TestRenderer::labelWithoutProductNameIsNotDrawn()
{
    TargetSheet sheet = sheetIn(DrawTarget::Preview);
    // The JAN is valid and the border is on, so only the missing name can keep the label's texts,
    // placeholder and border away. The frames belong to the grid and stay.
    fixture::fill(sheet, 2, kJan13, QString());
    LayoutPattern p = fixture::pattern();
    p.borderOn = kBorderOnText;
    SheetGeometry g;
    Drawn d;
    draw(d, sheet, p, g);
    QVERIFY(d.surface.texts().isEmpty());
    QVERIFY(d.surface.callsOf(SurfaceOp::FillBox).isEmpty());
    QCOMPARE(d.surface.callsOf(SurfaceOp::DrawBox).size(), 30);
}

void TestRenderer::paperHasBarcodesButNoFrames()
{
    TargetSheet sheet = sheetIn(DrawTarget::Printer);
    fixture::fill(sheet, 1, kJan13, QStringLiteral("一"));
    fixture::fill(sheet, 2, kJan8, QStringLiteral("二"));
    fixture::fill(sheet, 3, QStringLiteral("4901234567890"), QStringLiteral("三"));  // check digit
    fixture::fill(sheet, 4, QStringLiteral("49A12345"), QStringLiteral("四"));       // a letter
    fixture::fill(sheet, 5, QStringLiteral("490123456789"), QStringLiteral("五"));   // 12: none
    fixture::fill(sheet, 6, kJan13, QStringLiteral("六"));
    SheetGeometry g;
    Drawn d{RecordingSurface(true, 2.4), {}};  // 600 dpi
    draw(d, sheet, fixture::pattern(), g);

    QVERIFY(d.surface.callsOf(SurfaceOp::Clear).isEmpty());
    QVERIFY(d.surface.callsOf(SurfaceOp::DrawBox).isEmpty());
    QVERIFY(d.surface.callsOf(SurfaceOp::FillBox).isEmpty());
    // Labels 1, 2 and 6 got their symbols: one light box under each, as wide as its modules.
    const QList<SurfaceCall> boxes = d.surface.callsOf(SurfaceOp::FillBoxAt);
    // The list holds 790, 764 and 790 pixels: 113 modules of 7 pixels for 13 digits, 85 of 9 for 8
    // digits. Labels 3 to 5 add nothing in between.
    QCOMPARE(symbolWidths(boxes), QList<double>({113 * 7 - 1, 85 * 9 - 1, 113 * 7 - 1}));
    // Label 1 at origin 21.5, 18.5 on 600 dpi starts at pixel 744, 507.
    QCOMPARE(boxes.first().args.at(0), 744.0);
    QCOMPARE(boxes.first().args.at(1), 507.0);
    // Label 5 is not reported: 12 digits simply get no barcode, while a wrong check digit or a
    // letter is a refusal the user must hear of. Neither counts as a failed label.
    QCOMPARE(d.report.withoutBarcode, QList<MissingBarcode>({{3, NoBarcodeReason::WrongCheckDigit},
                                                             {4, NoBarcodeReason::NotDigits}}));
    QVERIFY(d.report.failed.isEmpty());
    // Every label still has all its texts, the refused JANs included.
    QCOMPARE(d.surface.texts().size(), 6 * 7);
    QVERIFY(d.surface.texts().contains(QStringLiteral("49A12345").prepend(QStringLiteral("    "))));
}

void TestRenderer::zoomAfterPrinting_data()
{
    // Printing draws at 1.0 in both rows, and the zoom held for the preview must be the same
    // afterwards.
    QTest::addColumn<double>("zoomBefore");
    QTest::addColumn<double>("zoomAfter");
    QTest::newRow("preview at 50%") << 0.5 << 0.5;
    QTest::newRow("preview at 100%") << 1.0 << 1.0;
}

void TestRenderer::zoomAfterPrinting()
{
    QFETCH(double, zoomBefore);
    QFETCH(double, zoomAfter);
    TargetSheet sheet = sheetIn(DrawTarget::Printer);
    fixture::fill(sheet, 1, QStringLiteral("1234"), QStringLiteral("品"));
    SheetGeometry g;
    g.zoom = zoomBefore;
    Drawn d{RecordingSurface(true, 2.4), {}};
    draw(d, sheet, fixture::pattern(), g);
    QCOMPARE(textsOf(d.surface, LabelElement::Price, 1.0).size(), 1);  // printed at full size
    QCOMPARE(g.zoom, zoomAfter);
}

void TestRenderer::failingLabelDoesNotEndThePage()
{
    TargetSheet sheet = sheetIn(DrawTarget::Printer);
    fixture::fill(sheet, 1, kJan13, QStringLiteral("前"));
    fixture::fill(sheet, 2, kJan13, QStringLiteral("壊れる"));
    fixture::fill(sheet, 3, kJan8, QStringLiteral("後"));
    SheetGeometry g;
    FailingSurface surface(true, 2.4);
    const SheetDrawReport report =
        drawSheet(surface, sheet, fixture::pattern(), g, optionsFor(sheet, g));
    // The error is caught for label 2 alone and reported by its number; label 3 after it is still
    // drawn.
    QCOMPARE(report.failed, QList<int>({2}));
    QVERIFY(report.withoutBarcode.isEmpty());
    QVERIFY(surface.texts().contains(QStringLiteral("        後")));
    // The middle width belongs to label 2: its symbol was already on the page when its name
    // failed. That is also why it is not listed among the labels without a barcode.
    QCOMPARE(symbolWidths(surface.callsOf(SurfaceOp::FillBoxAt)),
             QList<double>({113 * 7 - 1, 113 * 7 - 1, 85 * 9 - 1}));
    QCOMPARE(g.zoom, 0.5);
}

void TestRenderer::failingSurfaceStillRestoresZoom()
{
    TargetSheet sheet = sheetIn(DrawTarget::Printer);
    fixture::fill(sheet, 1, kJan13, QStringLiteral("品"));
    SheetGeometry g;
    FailingSurface surface(true, 2.4);
    surface.failAtOnce = true;
    // An error outside a single label is not turned into a report but reaches the caller, as
    // nothing more can be drawn on that surface.
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error, drawSheet(surface, sheet, fixture::pattern(), g, optionsFor(sheet, g)));
    QCOMPARE(g.zoom, 0.5);
}

void TestRenderer::gridNumbersEveryCell()
{
    SheetGeometry g;
    RecordingSurface s;
    drawGrid(s, g);
    QCOMPARE(s.calls.first().op, SurfaceOp::Clear);
    // The scale has to be set before the very first call, the clearing.
    QCOMPARE(s.calls.first().scale, ScaleMode::Millimetres);
    const QList<SurfaceCall> cells = s.callsOf(SurfaceOp::DrawBox);
    const QList<SurfaceCall> numbers = s.callsOf(SurfaceOp::PrintText);
    QCOMPARE(cells.size(), 30);
    QCOMPARE(numbers.size(), 30);
    COMPARE_ARGS(cells.last().args, {67.75, 123.1, 28.5, 12.65});
    QCOMPARE(cells.first().colour, kButtonFaceColour);
    // Numbers below ten are padded to two characters.
    QCOMPARE(numbers.at(0).text, QStringLiteral(" 1"));
    QCOMPARE(numbers.at(8).text, QStringLiteral(" 9"));
    QCOMPARE(numbers.at(9).text, QStringLiteral("10"));
    QCOMPARE(numbers.at(29).text, QStringLiteral("30"));
    const SurfaceCall &last = numbers.last();
    // The number stands 56 mm right of and 16 mm below its cell's corner, which at 50 % gives
    // 95.75, 131.1.
    COMPARE_ARGS(last.args, {0.5 * (114 + 21.5 + 56), 0.5 * (227.7 + 18.5 + 16)});
    QCOMPARE(last.fontSize, 5.0);
    QCOMPARE(last.fontName, kMinchoFace);
    QCOMPARE(last.colour, kButtonFaceColour);
    QVERIFY(!last.underline);
}

void TestRenderer::calibrationMovesOnlyPaper_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<Calibration>("calibration");
    QTest::addColumn<double>("x");  // where label 5's product name starts, mm on the surface
    QTest::addColumn<double>("y");
    // Label 5 is column 1, row 1; its product name stands 4 mm right, 12 mm down in it.
    const double x = 57 + 21.5 + 4, y = 25.3 + 18.5 + 12;
    QTest::newRow("identity") << int(DrawTarget::Printer) << Calibration{} << x << y;
    // Offsets are in hundredths of a millimetre: 150 moves the name 1.5 mm right, from 82.5 to 84,
    // and -25 moves it 0.25 mm up, from 55.8 to 55.55.
    QTest::newRow("offset") << int(DrawTarget::Printer) << Calibration{150, -25, 1.0, 1.0}
                            << x + 1.5 << y - 0.25;
    // The scale factors must not show in the coordinates: the surface applies them, and a renderer
    // that multiplied them in as well would scale the page twice.
    QTest::newRow("offset, the scale left to the surface")
        << int(DrawTarget::Printer) << Calibration{100, 0, 1.01, 0.99} << x + 1 << y;
    QTest::newRow("the preview shows the pattern's place")
        << int(DrawTarget::Preview) << Calibration{150, -25, 1.01, 0.99} << x * 0.5 << y * 0.5;
}

void TestRenderer::calibrationMovesOnlyPaper()
{
    QFETCH(int, target);
    QFETCH(Calibration, calibration);
    QFETCH(double, x);
    QFETCH(double, y);
    TargetSheet sheet = sheetIn(DrawTarget(target));
    fixture::fill(sheet, 5, QString(), QStringLiteral("品名"));
    const SheetGeometry g;
    DrawOptions options = optionsFor(sheet, g);
    options.calibration = calibration;
    RecordingSurface surface(options.printing(), 2.4);
    drawSheet(surface, sheet, fixture::pattern(), g, options);
    const double zoom = options.printing() ? 1.0 : 0.5;
    const QList<SurfaceCall> names = textsOf(surface, LabelElement::ProductName, zoom);
    QCOMPARE(names.size(), 1);
    QVERIFY(qAbs(names.first().args.at(0) - x) < 1e-9);
    QVERIFY(qAbs(names.first().args.at(1) - y) < 1e-9);
    QCOMPARE(names.first().fontSize, fixture::sizeOf(LabelElement::ProductName) * zoom);
    // Paper gets the scale, sizes and all, about label 1's corner as the offset places it; the
    // preview none.
    const PageScale expected{calibration.scaleX, calibration.scaleY,
                             g.originX + calibration.offsetX / 100.0,
                             g.originY + calibration.offsetY / 100.0};
    // The list must hold exactly one entry: the scale is set once per page, and also for the
    // identity, with factors of 1.
    if (options.printing())
        QVERIFY(surface.pageScales == QList<PageScale>{expected});
    else
        QVERIFY(surface.pageScales.isEmpty());
}

// Supplies main with the application object that drawing text on an image needs. The moc include
// below is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestRenderer)
#include "tst_renderer.moc"
