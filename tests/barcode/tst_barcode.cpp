// JAN check digits, EAN module strings and where the bars land, in pixels or in the surface's unit.

#include "RecordingSurface.h"
#include "barcode/Barcode.h"
#include "surface/PainterSurface.h"
#include "surface/SheetGeometry.h"

#include <QImage>
#include <QTest>

using namespace shelflabels;

// Checks the barcode code in three stages: the check digit worked out from the text, the string of
// modules built from the complete number, and the boxes drawn from that string. Drawing is tested
// once on a real picture, pixel by pixel, and otherwise on a RecordingSurface that keeps the calls
// and their scale. Wide enough symbols in a unit that converts to pixels get modules of whole
// pixels; the rest are drawn in the surface's own unit with steps of hundredths. Expected module
// strings for the drawing tests come from eanModules, so a fault there shows first in
// moduleString.
Q_DECLARE_METATYPE(ScaleMode)

class TestBarcode : public QObject {
    Q_OBJECT
private slots:
    void checkDigit_data();
    void checkDigit();
    void firstDigitParity();
    void moduleString_data();
    void moduleString();
    void pixelGeometry_data();
    void pixelGeometry();
    void pathByScale_data();
    void pathByScale();
    void fractionalBoxes_data();
    void fractionalBoxes();
    void refusedTextsDrawNothing_data();
    void refusedTextsDrawNothing();
};

void TestBarcode::checkDigit_data()
{
    // janCheckDigit changes the text it is given: "after" is what remains, the data digits without
    // the check digit, padded in front with zeros to 7 or 12.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("result");
    QTest::newRow("EAN-13 right") << "4901234567894"
                                  << "490123456789" << 4 << kJanOk;
    QTest::newRow("EAN-13 wrong") << "4901234567890"
                                  << "490123456789" << 4 << kJanWrongCheckDigit;
    QTest::newRow("EAN-8 right") << "49123456"
                                 << "4912345" << 6 << kJanOk;
    QTest::newRow("EAN-8 wrong") << "49123450"
                                 << "4912345" << 6 << kJanWrongCheckDigit;
    // An empty text is padded to seven zeros and accepted with check digit 0. It is not reported
    // as an error.
    QTest::newRow("empty") << ""
                           << "0000000" << 0 << kJanOk;
    // Padded to 0000123 the weighted sum is 1×3 + 2×1 + 3×3 = 14, which leaves 6 to the next ten.
    QTest::newRow("3 characters") << "123"
                                  << "0000123" << 6 << kJanOk;
    QTest::newRow("7 characters, no check digit") << "4912345"
                                                  << "4912345" << 6 << kJanOk;
    // More than eight characters are padded to twelve. Here the sum is 20 + 3×25 = 95, giving 5,
    // and no character is taken as a check digit.
    QTest::newRow("9 characters are all data") << "123456789"
                                               << "000123456789" << 5 << kJanOk;
    QTest::newRow("12 characters get one") << "490123456789"
                                           << "490123456789" << 4 << kJanOk;
    // Only 8 and 13 characters carry a check digit to compare. With 14 the text is cut to twelve,
    // and its 13th character, 3, is not held against the computed 8.
    QTest::newRow("14 characters") << "12345678901234"
                                   << "123456789012" << 8 << kJanOk;
    QTest::newRow("past the 12th never read") << "123456789012XY"
                                              << "123456789012" << 8 << kJanOk;
    QTest::newRow("full-width digits")
        << QStringLiteral("４９０１２３４５６７８９４") << "490123456789" << 4 << kJanOk;
    QTest::newRow("full-width wrong")
        << QStringLiteral("４９１２３４５０") << "4912345" << 6 << kJanWrongCheckDigit;
    // A refused text is still cut to its data part, and the check digit comes back as 0.
    QTest::newRow("letter first") << "A9123456"
                                  << "A912345" << 0 << kJanNotDigits;
    // The data digits are fine here, yet the letter in the last place refuses the whole text, and
    // the check digit is 0 instead of 4.
    QTest::newRow("letter as check digit") << "490123456789X"
                                           << "490123456789" << 0 << kJanNotDigits;
    QTest::newRow("space inside") << "4901 34567894"
                                  << "4901 3456789" << 0 << kJanNotDigits;
    // The third character is an Arabic-Indic digit. Full-width digits are converted, but other
    // scripts are refused, so a test such as QChar::isDigit would let too much through.
    QTest::newRow("other script digit")
        << QStringLiteral("49١23456") << QStringLiteral("49١2345") << 0 << kJanNotDigits;
}

void TestBarcode::checkDigit()
{
    QFETCH(QString, text);
    // Starts at a value no row expects, so a call that leaves it unwritten fails even where 0 is
    // right.
    qint16 check = -1;
    // This call has to come first, since it changes both text and check, which the next two lines
    // compare with their columns.
    QTEST(janCheckDigit(text, check), "result");
    QTEST(text, "after");
    QTEST(int(check), "check");
}

void TestBarcode::firstDigitParity()
{
    // The index is the first digit of an EAN-13, which has no bars of its own and shows only in
    // the parity of the six left digits. For 4901234567894 that is entry 4, OEOOEE.
    const QStringList published = {QStringLiteral("OOOOOO"), QStringLiteral("OOEOEE"),
                                   QStringLiteral("OOEEOE"), QStringLiteral("OOEEEO"),
                                   QStringLiteral("OEOOEE"), QStringLiteral("OEEOOE"),
                                   QStringLiteral("OEEEOO"), QStringLiteral("OEOEOE"),
                                   QStringLiteral("OEOEEO"), QStringLiteral("OEEOEO")};
    for (qint16 d = 0; d < 10; ++d)
        QCOMPARE(leftParity(d), published[d]);
    // Each character gives four letters, E for a 1 bit and O for a 0 bit: a is 1010 and gives
    // EOEO, 5 is 0101 and gives OEOE, and g, not a hexadecimal digit, gives OOOO.
    QCOMPARE(hexParity(QStringLiteral("a5g")), QStringLiteral("EOEOOEOEOOOO"));
}

void TestBarcode::moduleString_data()
{
    QTest::addColumn<QString>("complete");
    QTest::addColumn<QString>("modules");
    // 0 is a light module and every other digit a dark one. The guard bars have digits of their
    // own, 2 at the left, 3 in the centre and 4 at the right, so they can be told from the bars of
    // the digits.
    QTest::newRow("EAN-8") << "49123456"
                           << "0000000002020100011000101100110010010011030301000010101110010011101"
                              "010000404000000000";
    QTest::newRow("EAN-13, parity OEOOEE")
        << "4901234567894"
        << "000000000202000101101001110011001001001101000010011101030301001110101000010001001001"
           "00011101001011100404000000000";
    // First digit 0: the left half is all L patterns, the same as an EAN-8's.
    QTest::newRow("EAN-13, first digit 0")
        << "0000000000000"
        << "00000000020200011010001101000110100011010001101000110103030111001011100101110010"
           "111001011100101110010404000000000";
}

void TestBarcode::moduleString()
{
    QFETCH(QString, complete);
    QFETCH(QString, modules);
    // Checks the length of the expected string itself: nine light modules on each side of the
    // symbol, so 9 + 67 + 9 = 85 for EAN-8 and 9 + 95 + 9 = 113 for EAN-13.
    QCOMPARE(modules.size(), complete.size() == 8 ? 85 : 113);
    QCOMPARE(eanModules(complete), modules);
}

namespace {

// Neither black nor white, so a pixel nobody drew differs from a light module as well as from a
// dark one.
constexpr QRgb kBackground = 0xFF808080;

QImage greyPicture(int w, int h, int dpi)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Qt keeps the resolution in dots per metre: 600 dpi becomes 23622. Millimetres are turned
    // into pixels through it, so without it the expected positions would not hold.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(kBackground);
    return image;
}

struct Rect {
    double left, top, right, bottom;
};

// The pixel columns from x0 as the recorded whole-pixel boxes cover them, later boxes over
// earlier ones: "1" dark, "0" light, " " not covered.
QString coveredColumns(const QList<SurfaceCall> &boxes, int x0, int columns)
{
    QString row(columns, QLatin1Char(' '));
    for (const SurfaceCall &c : boxes)
        for (int x = int(c.args[0]); x <= int(c.args[0] + c.args[2]); ++x)
            if (x >= x0 && x < x0 + columns)
                row[x - x0] = c.colour == kBlack ? u'1' : u'0';
    return row;
}

// The rectangle the renderer gives label n's barcode on paper.
Rect printedBarcodeRect(int n)
{
    SheetGeometry g;
    g.zoom = 1.0;
    // From 10 to 45 across and from 3 to 8.6 down within the label, a box of 35 by 5.6 mm.
    return {labelPointX(g, n, 10), labelPointY(g, n, 3), labelPointX(g, n, 45),
            labelPointY(g, n, 8.6)};
}

}  // namespace

void TestBarcode::pixelGeometry_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("jan");
    QTest::addColumn<int>("moduleWidth");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("height");
    // 35 mm at 600 dpi is 826 whole pixels, and 826 / 113 leaves 7 per module. The left edge at
    // 31.5 mm is pixel 744.09, cut to 744.
    QTest::newRow("600 dpi EAN-13") << 600 << "4901234567894" << 7 << 744 << 507 << 132;
    // The same width shared by only 85 modules gives 826 / 85 = 9 whole pixels each.
    QTest::newRow("600 dpi EAN-8") << 600 << "49123456" << 9 << 744 << 507 << 132;
    // At 300 dpi the box has 413 pixels, so 413 / 113 gives 3. The fraction is dropped, because
    // rounding 3.65 up to 4 would need 452 pixels.
    QTest::newRow("300 dpi EAN-13") << 300 << "4901234567894" << 3 << 372 << 253 << 66;
    QTest::newRow("300 dpi EAN-8") << 300 << "49123456" << 4 << 372 << 253 << 66;
}

// Drawn on a grey picture so that the white modules show: every module must be exactly
// moduleWidth columns of its own colour, the symbol no wider than its modules.
void TestBarcode::pixelGeometry()
{
    QFETCH(int, dpi);
    QFETCH(QString, jan);
    QFETCH(int, moduleWidth);
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, height);

    // Three inches by one and a half, 1800 by 900 pixels at 600 dpi. The widest symbol, EAN-13,
    // ends before column 1535 and leaves grey beside it to test.
    QImage image = greyPicture(dpi * 3, dpi * 3 / 2, dpi);
    {
        // The inner block destroys the surface before the picture's pixels are read below.
        PainterSurface s(&image, false);
        s.setScaleMillimetres();
        const Rect r = printedBarcodeRect(1);
        QCOMPARE(drawBarcode(s, jan, r.left, r.top, r.right, r.bottom), kJanOk);
        // Drawing in whole pixels switches the scale, so the caller's millimetres must be back
        // afterwards.
        QCOMPARE(s.scaleMode(), ScaleMode::Millimetres);
    }

    const QString modules = eanModules(jan);
    const int row = y0 + height / 2;
    QCOMPARE(image.pixel(x0 - 1, row), kBackground);
    // The first column past the symbol, for the first row 744 + 113 × 7 = 1535. It stays grey
    // although the box given is wider, since the leftover pixels are not filled.
    QCOMPARE(image.pixel(x0 + int(modules.size()) * moduleWidth, row), kBackground);
    for (int i = 0; i < modules.size(); ++i) {
        const QRgb want = modules[i] == u'0' ? 0xFFFFFFFF : 0xFF000000;
        for (int c = 0; c < moduleWidth; ++c) {
            const int x = x0 + i * moduleWidth + c;
            if (image.pixel(x, row) != want)
                QFAIL(
                    qPrintable(QStringLiteral("module %1 column %2 (x %3)").arg(i).arg(c).arg(x)));
        }
    }
    // The first guard bar follows nine light modules, so for the first row it starts at 744 + 9 ×
    // 7 = 807.
    const int bar = x0 + int(modules.indexOf(u'2')) * moduleWidth;
    QCOMPARE(image.pixel(bar, y0 - 1), kBackground);
    QCOMPARE(image.pixel(bar, y0), 0xFF000000);
    // Both end rows belong to the bar: 507 to 639 is 133 rows for a height of 132, and row 640 is
    // grey again.
    QCOMPARE(image.pixel(bar, y0 + height), 0xFF000000);
    QCOMPARE(image.pixel(bar, y0 + height + 1), kBackground);
}

void TestBarcode::pathByScale_data()
{
    QTest::addColumn<ScaleMode>("scale");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("pixelTwips");
    QTest::addColumn<int>("moduleWidth");  // 0: the fractional path
    QTest::addColumn<double>("firstX");    // of the first module, in the unit it is drawn in

    // 35 mm on a 600 dpi printer, in every unit the conversion knows: 826 pixels.
    QTest::newRow("millimetres") << ScaleMode::Millimetres << 31.5 << 66.5 << 2.4 << 7 << 744.0;
    QTest::newRow("centimetres") << ScaleMode::Centimetres << 3.15 << 6.65 << 2.4 << 7 << 744.0;
    // A point is 20 twips, so 90 points are 1800 twips and 1800 / 2.4 = 750 pixels. The twips and
    // characters rows describe the same place, a character being 120 twips wide.
    QTest::newRow("points") << ScaleMode::Points << 90.0 << 189.225 << 2.4 << 7 << 750.0;
    QTest::newRow("twips") << ScaleMode::Twips << 1800.0 << 3784.5 << 2.4 << 7 << 750.0;
    QTest::newRow("characters") << ScaleMode::Characters << 15.0 << 31.5375 << 2.4 << 7 << 750.0;
    // The left edge is cut and not rounded: 744.6 becomes 744.
    QTest::newRow("pixels") << ScaleMode::Pixels << 744.6 << 1571.0 << 2.4 << 7 << 744.0;
    // 100 pixels cannot give each of 113 modules a whole one, so the symbol falls back to the
    // surface's own unit and starts at the exact left edge.
    QTest::newRow("pixels, too few") << ScaleMode::Pixels << 10.0 << 110.0 << 2.4 << 0 << 10.0;
    QTest::newRow("10 mm on a screen") << ScaleMode::Millimetres << 5.0 << 15.0 << 15.0 << 0 << 5.0;
    // 1.378 inches would be 826 pixels, enough for whole modules, but this unit is not converted
    // and the fractional path is taken whatever the width. The user scale behaves the same way.
    QTest::newRow("inches") << ScaleMode::Inches << 1.0 << 2.378 << 2.4 << 0 << 1.0;
    QTest::newRow("user scale") << ScaleMode::User << 100.0 << 300.0 << 2.4 << 0 << 100.0;
}

void TestBarcode::pathByScale()
{
    QFETCH(ScaleMode, scale);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, pixelTwips);
    QFETCH(int, moduleWidth);
    QFETCH(double, firstX);

    RecordingSurface s(true, pixelTwips);
    s.setScaleMode(scale);
    QCOMPARE(drawBarcode(s, QStringLiteral("4901234567894"), left, 2, right, 3), kJanOk);
    QCOMPARE(s.scaleMode(), scale);

    const QList<SurfaceCall> boxes = s.callsOf(SurfaceOp::FillBoxAt);
    // On the pixel path the boxes must have been recorded while the scale was Pixels, although the
    // surface is back in its old scale by now.
    const ScaleMode drawnIn = moduleWidth > 0 ? ScaleMode::Pixels : scale;
    for (const SurfaceCall &c : boxes)
        QCOMPARE(c.scale, drawnIn);
    QCOMPARE(boxes.first().args[0], firstX);
    if (moduleWidth == 0) {
        // The fractional path draws one box per module. On the pixel path the number of boxes is
        // left open and only the covered columns count.
        QCOMPARE(boxes.size(), 113);
        return;
    }
    // Every module's columns, and nothing beside the symbol, covered in its own colour.
    QString expected;
    for (const QChar m : eanModules(QStringLiteral("4901234567894")))
        expected += QString(moduleWidth, m == u'0' ? u'0' : u'1');
    const int x0 = int(firstX);
    // Two extra columns on each side must stay uncovered, so a box reaching past the symbol fails
    // as well as a gap inside it.
    QCOMPARE(coveredColumns(boxes, x0 - 2, 113 * moduleWidth + 4),
             QStringLiteral("  ") + expected + QStringLiteral("  "));
}

void TestBarcode::fractionalBoxes_data()
{
    QTest::addColumn<ScaleMode>("scale");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("boxWidth");
    // 10 / 113 is 0.088, cut to a pitch of 0.08. The box is a hundredth narrower than the pitch,
    // 0.07. The last module starts at 5 + 112 × 0.08 = 13.96, inside the right edge at 15.
    QTest::newRow("10 mm on a screen") << ScaleMode::Millimetres << 10.0 << 0.08 << 0.07;
    // 1.378 inches leave one hundredth per module; the box keeps it instead of vanishing.
    QTest::newRow("35 mm in inches") << ScaleMode::Inches << 1.378 << 0.01 << 0.01;
}

void TestBarcode::fractionalBoxes()
{
    QFETCH(ScaleMode, scale);
    QFETCH(double, width);
    QFETCH(double, pitch);
    QFETCH(double, boxWidth);

    RecordingSurface s(false, 15.0);
    s.setScaleMode(scale);
    QCOMPARE(drawBarcode(s, QStringLiteral("4901234567894"), 5, 3, 5 + width, 8.6), kJanOk);
    const QList<SurfaceCall> boxes = s.callsOf(SurfaceOp::FillBoxAt);
    const QString modules = eanModules(QStringLiteral("4901234567894"));
    QCOMPARE(boxes.size(), modules.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const SurfaceCall &c = boxes[i];
        // Compared with a tolerance, since multiples of 0.08 or 0.01 are not exact in binary
        // floating point.
        QVERIFY(qAbs(c.args[0] - (5 + i * pitch)) < 1e-9);
        QCOMPARE(c.args[1], 3.0);
        QVERIFY(qAbs(c.args[2] - boxWidth) < 1e-9);
        QVERIFY(qAbs(c.args[3] - 5.6) < 1e-9);
        // Light modules are drawn in white and not skipped, so the symbol stays readable on a
        // coloured ground.
        QCOMPARE(c.colour, modules[i] == u'0' ? Colour(0xFFFFFF) : kBlack);
    }
}

void TestBarcode::refusedTextsDrawNothing_data()
{
    QTest::addColumn<QString>("jan");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("result");
    QTest::newRow("wrong check digit") << "4901234567890" << 35.0 << kJanWrongCheckDigit;
    // The third character is the letter O, not a zero.
    QTest::newRow("letter") << "49O1234567894" << 35.0 << kJanNotDigits;
    QTest::newRow("narrower than a hundredth per module")
        << "4901234567894" << 1.0 << kBarcodeTooNarrow;
}

void TestBarcode::refusedTextsDrawNothing()
{
    QFETCH(QString, jan);
    QFETCH(double, width);
    // Kept to show that the caller's text survives: janCheckDigit cuts the text it is given, and
    // that must not reach through drawBarcode.
    const QString given = jan;
    RecordingSurface s(false, 15.0);
    s.setScaleMillimetres();
    QTEST(drawBarcode(s, jan, 31.5, 21.5, 31.5 + width, 27.1), "result");
    // A refusal has to come before the first drawing call, so that no part of a symbol is left on
    // the sheet. For the narrow row, 1 / 113 is below 0.01 and would be cut to a pitch of 0.
    QVERIFY(s.calls.isEmpty());
    QCOMPARE(s.scaleMode(), ScaleMode::Millimetres);
    QCOMPARE(jan, given);
}

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"
