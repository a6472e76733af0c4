// The price elements beyond the six and the texts that shrink to fit, as the renderer draws
// them: which texts a label gets from its prices, that hidden ones change nothing, and that a
// fitted text stays inside its label on paper.

#include "PrintedPage.h"
#include "RecordingSurface.h"
#include "RenderFixture.h"
#include "pattern/FontFaces.h"
#include "render/PdfFile.h"
#include "render/SheetRenderer.h"
#include "surface/PainterSurface.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

const QString kJan = fixture::withCheckDigit(QStringLiteral("490123456789"));

// A product of 198 yen before tax at 8 %, on sale for 178 before tax, 500 g: 192 yen in the
// sale, 213 yen regularly, 38 yen per 100 g.
LabelPrices saleValues()
{
    LabelPrices v;
    v.known = true;
    v.price = 192;
    v.netPrice = 178;
    v.taxRate = 8;
    v.reducedRate = true;
    v.onSale = true;
    v.regularPrice = 213;
    v.unitBase = QStringLiteral("100g");
    v.unitPriceTenths = 380;
    v.regularNetPrice = 198;
    v.regularUnitPriceTenths = 420;
    return v;
}

PricePattern allShown()
{
    PricePattern p;
    for (ElementStyle &s : p.styles)
        s.shown = kShownText;
    p.taxLegend = true;
    return p;
}

LabelSheet printedSheet()
{
    LabelSheet sheet;
    fixture::fill(sheet, 1, kJan, QStringLiteral("絹ごし豆腐"), QStringLiteral("213"));
    fixture::fill(sheet, 2, kJan, QStringLiteral("木綿豆腐"), QStringLiteral("213"));
    return sheet;
}

DrawOptions paperWith(const LabelExtras *extras)
{
    DrawOptions options = printerOptions();
    options.extras = extras;
    return options;
}

QList<SurfaceCall> drawn(const LabelSheet &sheet, const LayoutPattern &pattern,
                         const LabelExtras *extras)
{
    RecordingSurface surface(true);
    SheetGeometry g;
    drawSheet(surface, sheet, pattern, g, paperWith(extras));
    return surface.calls;
}

bool sameCalls(const QList<SurfaceCall> &a, const QList<SurfaceCall> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).op != b.at(i).op || a.at(i).text != b.at(i).text || a.at(i).args != b.at(i).args
            || a.at(i).colour != b.at(i).colour || a.at(i).fontSize != b.at(i).fontSize)
            return false;
    return true;
}

// The columns of a grey page from x0 to x1 (pixels) that hold ink in rows y0 to y1.
bool inkBetween(const QImage &page, int x0, int x1, int y0, int y1)
{
    for (int y = std::max(0, y0); y <= std::min(page.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(page.width() - 1, x1); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                return true;
    return false;
}

}  // namespace

class TestPriceLabels : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFaceSubstitutions(); }
    void hiddenElementsChangeNothing_data();
    void hiddenElementsChangeNothing();
    void labelGetsItsPriceTexts_data();
    void labelGetsItsPriceTexts();
    void salePatternForLabelsOnSale();
    void priceTexts_data();
    void priceTexts();
    void fittedNameStaysInsideOnPaper_data();
    void fittedNameStaysInsideOnPaper();
    void fittedNameStaysInsideOnThePreview();
    void cutOnlyAtTheLimit();
};

void TestPriceLabels::hiddenElementsChangeNothing_data()
{
    QTest::addColumn<bool>("onSale");
    QTest::newRow("regular") << false;
    QTest::newRow("in its sale") << true;
}

// All four hidden and no text fitting: the calls are those of a drawing without any extras,
// whatever the master says of the labels.
void TestPriceLabels::hiddenElementsChangeNothing()
{
    QFETCH(bool, onSale);
    const LabelSheet sheet = printedSheet();
    const LayoutPattern pattern = fixture::pattern();
    LabelExtras extras;
    LabelPrices v = saleValues();
    v.onSale = onSale;
    extras.labels.fill(v);
    QVERIFY(!changesPrinting(extras.prices));
    QVERIFY(sameCalls(drawn(sheet, pattern, &extras), drawn(sheet, pattern, nullptr)));
}

void TestPriceLabels::labelGetsItsPriceTexts_data()
{
    QTest::addColumn<bool>("onSale");
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("saleShown");     // the 特売 element
    QTest::addColumn<QStringList>("texts");  // label 1's, after the six
    QTest::addColumn<QString>("price");      // what its price element prints
    const QStringList sale{QStringLiteral("213円"),      QStringLiteral("特売"),
                           QStringLiteral("本体 178円"), QStringLiteral("100g当たり 38円"),
                           QStringLiteral("※"),          kTaxLegendText};
    const QStringList regular{QStringLiteral("本体 198円"), QStringLiteral("100g当たり 42円"),
                              QStringLiteral("※"), kTaxLegendText};
    QTest::newRow("in its sale") << true << true << true << sale << QStringLiteral("  192");
    QTest::newRow("regular") << false << true << true << regular << QStringLiteral("  213");
    // The regular price prints, so 本体 and the unit price are the regular price's too.
    QTest::newRow("in its sale, 特売 hidden")
        << true << true << false << regular << QStringLiteral("  213");
    QTest::newRow("not in the master")
        << true << false << true << QStringList{} << QStringLiteral("  213");
}

void TestPriceLabels::labelGetsItsPriceTexts()
{
    QFETCH(bool, onSale);
    QFETCH(bool, known);
    QFETCH(bool, saleShown);
    QFETCH(QStringList, texts);
    QFETCH(QString, price);

    LabelSheet sheet = printedSheet();
    record(sheet, 2) = {};
    LabelExtras extras;
    extras.prices = allShown();
    if (!saleShown)
        extras.prices.style(PriceElement::Sale).shown = kHiddenText;
    LabelPrices v = saleValues();
    if (!onSale) {
        v.onSale = false;
        v.price = 213;
        v.netPrice = 198;
        v.regularPrice.reset();
        v.unitPriceTenths = 420;
    }
    v.known = known;
    extras.labels[0] = v;
    RecordingSurface surface(true);
    SheetGeometry g;
    drawSheet(surface, sheet, fixture::pattern(), g, paperWith(&extras));
    const QStringList all = surface.texts();
    QCOMPARE(all.mid(labelTextOrder().size()), texts);
    QCOMPARE(all.at(labelTextOrder().indexOf(LabelElement::Price)), price);
    QCOMPARE(priceTextNames(fixture::pattern(), &extras, 1).size(), texts.size());
    // The regular price is struck through in its own colour: one box more than the bars.
    const auto struck = [&] {
        for (const SurfaceCall &c : surface.callsOf(SurfaceOp::FillBox))
            if (c.colour == Colour(extras.prices.style(PriceElement::Sale).color))
                return true;
        return false;
    };
    QCOMPARE(struck(), onSale && known && saleShown);
}

// With the sale pattern chosen a label in its sale period takes that pattern's layout, the
// others keep the regular one.
void TestPriceLabels::salePatternForLabelsOnSale()
{
    const LabelSheet sheet = printedSheet();
    const LayoutPattern pattern = fixture::pattern();
    LabelExtras extras;
    extras.labels[0] = saleValues();
    LabelPrices regular = saleValues();
    regular.onSale = false;
    extras.labels[1] = regular;
    extras.sale = defaultSalePattern(pattern, extras.prices);
    RecordingSurface surface(true);
    SheetGeometry g;
    drawSheet(surface, sheet, pattern, g, paperWith(&extras));
    int borders = 0;
    for (const SurfaceCall &c : surface.callsOf(SurfaceOp::FillBox))
        if (c.colour == kRed)
            ++borders;
    QCOMPARE(borders, 2);  // label 1's two border bars, none for label 2
    QVERIFY(surface.texts().contains(QStringLiteral("特売")));
    QCOMPARE(surface.texts().count(QStringLiteral("  192")), 1);
    QCOMPARE(surface.texts().count(QStringLiteral("  213")), 1);
}

void TestPriceLabels::priceTexts_data()
{
    QTest::addColumn<qint64>("tenths");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole yen") << qint64(430) << QStringLiteral("100g当たり 43円");
    QTest::newRow("below 10 yen") << qint64(43) << QStringLiteral("100g当たり 4.3円");
    QTest::newRow("nothing") << qint64(0) << QStringLiteral("100g当たり 0.0円");
}

void TestPriceLabels::priceTexts()
{
    QFETCH(qint64, tenths);
    QFETCH(QString, text);
    QCOMPARE(unitPriceText(QStringLiteral("100g"), tenths), text);
    QCOMPARE(netPriceText(198), QStringLiteral("本体 198円"));
}

void TestPriceLabels::fittedNameStaysInsideOnPaper_data()
{
    QTest::addColumn<bool>("fit");
    QTest::newRow("shrunk to fit") << true;
    QTest::newRow("as typed") << false;
}

// A name of 40 characters on paper at 600 dpi: shrunk, it ends before its label's right edge;
// as typed it runs into the next label, which shows that the raster would see it.
void TestPriceLabels::fittedNameStaysInsideOnPaper()
{
    QFETCH(bool, fit);
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm is not installed");
    LabelSheet sheet;
    fixture::fill(sheet, 1, kJan, QString(40, u'豆'));
    LayoutPattern pattern = fixture::pattern();
    pattern.style(LabelElement::ProductName).fontSize = 9;
    LabelExtras extras;
    extras.prices.fitToLabel[std::size_t(LabelElement::ProductName)] = fit;
    QList<PdfSheet> pages{{sheet, pattern, SheetGeometry{}, extras}};
    const PdfDocument pdf = drawSheetsPdf(pages, 600, printerOptions());
    QVERIFY(!pdf.bytes.isEmpty());
    QVERIFY(pdf.reports.first().cutToFit.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fit.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(pdf.bytes) == pdf.bytes.size());
    file.close();
    const QImage page = printed::rasterise(path, dir.filePath(QStringLiteral("fit")), 600);
    QVERIFY(!page.isNull());
    SheetGeometry g;
    g.zoom = 1;  // as paper is drawn
    const double pixelsPerMm = 600 / 25.4;
    // The name's line: from its top at 12 mm to well below its baseline.
    const int top = int((labelOriginY(g, 1) + 12) * pixelsPerMm);
    const int bottom = int((labelOriginY(g, 1) + 15.5) * pixelsPerMm);
    const int right = int((labelOriginX(g, 1) + kCellWidthMm) * pixelsPerMm);
    const int nameLeft = int((labelOriginX(g, 1) + 4) * pixelsPerMm);
    QVERIFY(inkBetween(page, nameLeft, right - 1, top, bottom));
    QCOMPARE(inkBetween(page, right, right + int(20 * pixelsPerMm), top, bottom), !fit);
}

// The preview at 100 % draws the fitted name as paper does: inside its cell, where as typed it
// runs into the next one.
void TestPriceLabels::fittedNameStaysInsideOnThePreview()
{
    LabelSheet sheet;
    fixture::fill(sheet, 1, kJan, QString(40, u'豆'));
    LayoutPattern pattern = fixture::pattern();
    pattern.style(LabelElement::ProductName).fontSize = 9;
    const SheetGeometry origin;
    const DrawOptions options = previewOptions(1.0);
    const SheetGeometry g = placedGeometry(origin, options);
    const auto inkRight = [&](bool fit) {
        LabelExtras extras;
        extras.prices.fitToLabel[std::size_t(LabelElement::ProductName)] = fit;
        QImage image(1000, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            PainterSurface surface(&image, false);
            DrawOptions drawn = options;
            drawn.extras = &extras;
            drawSheet(surface, sheet, pattern, origin, drawn);
            surface.finish();
        }
        const double pixelsPerMm = image.logicalDpiX() / 25.4;
        const int top = int((labelOriginY(g, 1) + 12) * pixelsPerMm);
        const int bottom = int((labelOriginY(g, 1) + 15.5) * pixelsPerMm);
        // Past the cell's right edge and its grey frame.
        const int right = int((labelOriginX(g, 1) + kCellWidthMm) * pixelsPerMm) + 2;
        return inkBetween(image, right, right + int(20 * pixelsPerMm), top, bottom);
    };
    QVERIFY(inkRight(false));
    QVERIFY(!inkRight(true));
}

// A name far too long for any width and size is cut with "…" and reported; the fitted text
// keeps the start of the name.
void TestPriceLabels::cutOnlyAtTheLimit()
{
    LabelSheet sheet = printedSheet();
    record(sheet, 1).productName = QString(200, u'豆');
    LabelExtras extras;
    extras.prices.fitToLabel[std::size_t(LabelElement::ProductName)] = true;
    RecordingSurface surface(true);
    SheetGeometry g;
    const SheetDrawReport report =
        drawSheet(surface, sheet, fixture::pattern(), g, paperWith(&extras));
    QCOMPARE(report.cutToFit, QList<int>{1});
    const QStringList texts = surface.texts();
    const qsizetype name = labelTextOrder().indexOf(LabelElement::ProductName);
    QVERIFY(texts.at(name).endsWith(QStringLiteral("…")));
    QVERIFY(texts.at(name).startsWith(QStringLiteral("豆豆豆")));
    // Label 2's name fits as it is and is drawn as typed.
    const qsizetype perLabel = labelTextOrder().size();
    QCOMPARE(texts.at(perLabel + name), productNamePrintText(QStringLiteral("木綿豆腐")));
}

QTEST_MAIN(TestPriceLabels)
#include "tst_pricelabels.moc"
