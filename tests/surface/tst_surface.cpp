// Sheet geometry and the painter surface: where labels lie and what lands on which pixel.

#include "surface/FontStandIns.h"
#include "surface/PainterSurface.h"
#include "surface/SheetGeometry.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <limits>

using namespace shelflabels;

// Checks the geometry by numbers and the surface by pixels. Qt Test runs the private slots in
// order, initTestCase first, and runs a slot with a _data partner once for each row the partner
// adds. The drawing tests share one pattern: paint through a PainterSurface, paint the same thing
// with a plain QPainter or work out the pixels by hand, then compare. The surface's second
// argument is false in the preview tests and true in those for paper.
class TestSurface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void labelCorners_data();
    void labelCorners();
    void labelAtPoint_data();
    void labelAtPoint();
    void fillBoxAtCoversBothCornerPixels();
    void millimetreBoxLandsOnItsPixels();
    void pageScaleKeepsWholePixels_data();
    void pageScaleKeepsWholePixels();
    void textStartsAtTopLeftCorner();
    void clearErasesAndResetsPosition();
    void frameAsQtPenDrawsIt_data();
    void frameAsQtPenDrawsIt();
    void previewTextAsQtDrawsIt_data();
    void previewTextAsQtDrawsIt();
    void paperTextAsQtDrawsIt_data();
    void paperTextAsQtDrawsIt();
    void drawnByFirstFamily_data();
    void drawnByFirstFamily();
    void paperTextAsAllStandInsDrawIt_data();
    void paperTextAsAllStandInsDrawIt();
};

namespace {
// A Windows face with two stand-ins, as the program registers them at start.
const QString kStandInFace = QStringLiteral("ＭＳ 明朝");
// The order counts: the first family is the one paper text is drawn with alone when it has every
// glyph, so the rows with ∑ below depend on IPAMincho coming first.
const QStringList kStandIns{QStringLiteral("IPAMincho"), QStringLiteral("IPAGothic")};
}  // namespace

void TestSurface::initTestCase() { registerFaceStandIns(kStandInFace, kStandIns); }

// The rows follow from labels 57 mm wide and 25.3 mm high, three to a row, starting at 21.5 and
// 18.5. Label 30 is in column 2, row 9: (21.5 + 2 × 57) × 0.5 = 67.75 across and (18.5 + 9 × 25.3)
// × 0.5 = 123.1 down, so the zoom scales the margins along with the labels.
void TestSurface::labelCorners_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("label 1") << 1 << 1.0 << 0 << 0 << 21.5 << 18.5;
    QTest::newRow("label 3 top right") << 3 << 1.0 << 2 << 0 << 135.5 << 18.5;
    QTest::newRow("label 4 second row") << 4 << 1.0 << 0 << 1 << 21.5 << 43.8;
    QTest::newRow("label 30 at 50%") << 30 << 0.5 << 2 << 9 << 67.75 << 123.1;
}

// Columns and rows count from 0 though labels count from 1. The places are compared with a
// tolerance, since sums such as 18.5 + 25.3 need not come out as exactly the double written in the
// row.
void TestSurface::labelCorners()
{
    QFETCH(int, label);
    QFETCH(double, zoom);
    SheetGeometry g;
    g.zoom = zoom;
    QTEST(labelColumn(label), "column");
    QTEST(labelRow(label), "row");
    QFETCH(double, x);
    QVERIFY(qAbs(labelOriginX(g, label) - x) < 1e-9);
    QFETCH(double, y);
    QVERIFY(qAbs(labelOriginY(g, label) - y) < 1e-9);
}

void TestSurface::labelAtPoint_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("originX");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("label");  // 0: none
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("inside label 1") << 1.0 << 21.5 << 22.0 << 19.0 << 1;
    QTest::newRow("top left corner of label 1") << 1.0 << 21.5 << 21.5 << 18.5 << 1;
    QTest::newRow("line shared by 1 and 2") << 1.0 << 21.5 << 78.5 << 30.0 << 2;
    QTest::newRow("line shared by 1 and 4") << 1.0 << 21.5 << 30.0 << 43.8 << 4;
    QTest::newRow("just inside the right edge") << 1.0 << 21.5 << 192.49 << 19.0 << 3;
    QTest::newRow("right edge of the sheet") << 1.0 << 21.5 << 192.5 << 19.0 << 0;
    QTest::newRow("just above the bottom edge") << 1.0 << 21.5 << 22.0 << 271.49 << 28;
    QTest::newRow("bottom edge of the sheet") << 1.0 << 21.5 << 22.0 << 271.5 << 0;
    QTest::newRow("left margin") << 1.0 << 21.5 << 21.4 << 19.0 << 0;
    QTest::newRow("top margin") << 1.0 << 21.5 << 22.0 << 18.4 << 0;
    QTest::newRow("centre of label 30 at 50%") << 0.5 << 21.5 << 82.0 << 129.4 << 30;
    QTest::newRow("margin at 50%") << 0.5 << 21.5 << 10.0 << 9.0 << 0;
    // Divided by the zoom, the point is 120, 60 on the full-size sheet: (120 - 21.5) / 57 = 1.7
    // and (60 - 18.5) / 25.3 = 1.6, so column 1, row 1, which is label 5.
    QTest::newRow("label 1 at 100% is label 5 at 50%") << 0.5 << 21.5 << 60.0 << 30.0 << 5;
    QTest::newRow("left of a moved sheet") << 1.0 << 25.0 << 24.0 << 19.0 << 0;
    QTest::newRow("negative") << 1.0 << 21.5 << -30.0 << -5.0 << 0;
    // Comparisons with a NaN are false, so a range check that only rejects values too small or too
    // large would let it through to the conversion into a column number.
    QTest::newRow("not a number") << 1.0 << 21.5 << nan << 19.0 << 0;
    // A zoom of 0 leaves no sheet to hit and would make a division by the zoom infinite; the
    // answer has to be no label.
    QTest::newRow("zoom zero") << 0.0 << 21.5 << 22.0 << 19.0 << 0;
}

void TestSurface::labelAtPoint()
{
    QFETCH(double, zoom);
    QFETCH(double, originX);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, label);
    SheetGeometry g;
    g.zoom = zoom;
    g.originX = originX;
    // The 0 in the table only stands for "none"; labelAt itself reports a miss as an empty
    // optional, so the row's value is turned into one before comparing.
    QCOMPARE(labelAt(g, x, y), label ? std::optional<int>(label) : std::nullopt);
}

namespace {
// The resolution decides where millimetres land: 3780 dots per metre × 0.0254 is 96.01, which Qt
// rounds to 96 dpi. Without it the picture would take its resolution from the screen and the
// expected pixel numbers would not hold.
QImage whitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

// Counts the pixels of one row darker than middle grey, so the pale edge pixels of smoothed text
// do not count as ink.
int darkColumns(const QImage &image, int row)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, row)) < 128;
    return n;
}
}  // namespace

// In pixel mode the width and height are distances between corner pixels, both of them painted:
// from 10 with width 2 come columns 10, 11 and 12, from 5 with height 20 come rows 5 to 25. The
// checks just outside, at column 9 and row 26, catch a box one pixel too large.
void TestSurface::fillBoxAtCoversBothCornerPixels()
{
    QImage image = whitePicture(40, 40);
    {
        PainterSurface s(&image, false);
        s.setScaleMode(ScaleMode::Pixels);
        s.fillBoxAt(10, 5, 2, 20, kBlack);  // a module 3 pixels wide, 21 high
    }
    QCOMPARE(darkColumns(image, 15), 3);
    QCOMPARE(qGray(image.pixel(9, 15)), 255);
    QCOMPARE(qGray(image.pixel(10, 5)), 0);
    QCOMPARE(qGray(image.pixel(12, 25)), 0);
    QCOMPARE(qGray(image.pixel(12, 26)), 255);
}

// Traces millimetres to pixels at 96 dpi: 25.4 mm is pixel 96, and 12.7 mm more is 48 pixels, so
// columns 96 to 143 are red. Down the page the box runs from 37.8 to 56.7 pixels, which puts the
// tested row 50 well inside it.
void TestSurface::millimetreBoxLandsOnItsPixels()
{
    QImage image = whitePicture(200, 200);
    {
        PainterSurface s(&image, false);
        s.setScaleMillimetres();
        // The pixel size is in twentieths of a point, 1440 to the inch: 1440 / 96 = 15.
        QCOMPARE(s.pixelSizeX(), 15.0);
        s.setCurrentX(25.4);  // one inch: 96 pixels
        s.setCurrentY(10);
        s.fillBox(12.7, 5, kRed);  // half an inch wide: 48 pixels
    }
    QCOMPARE(image.pixelColor(96, 50), QColor(Qt::red));
    QCOMPARE(image.pixelColor(95, 50), QColor(Qt::white));
    QCOMPARE(image.pixelColor(143, 50), QColor(Qt::red));
    QCOMPARE(image.pixelColor(145, 50), QColor(Qt::white));
}

void TestSurface::pageScaleKeepsWholePixels_data()
{
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::newRow("a percent larger across, smaller down") << 1.01 << 0.99;
    QTest::newRow("half a percent smaller") << 0.995 << 0.995;
}

// Two kinds of box behave differently under a page scale: one given in millimetres grows or
// shrinks, while one given in pixels keeps its size and only moves. Bars depend on the second, as
// a module that gained or lost a pixel would change its width against the others.
void TestSurface::pageScaleKeepsWholePixels()
{
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QImage image = whitePicture(600, 600);
    // About a point two inches in (192 pixels): the point stays, all else moves away from it.
    const int about = 192;
    // Scaling about pixel 192 takes a place p to p × scale + 192 × (1 - scale). A place worked out
    // with pixelSizeX already holds the first part, so only the second, rounded to whole pixels,
    // is left to add: -1.92 gives -2 at 1.01, and 1.92 gives 2 at 0.99.
    const int shiftX = int(std::nearbyint(about * (1 - scaleX)));
    const int shiftY = int(std::nearbyint(about * (1 - scaleY)));
    {
        PainterSurface s(&image, false);
        s.setScaleMillimetres();
        s.setPageScale(PageScale{scaleX, scaleY, 50.8, 50.8});
        // A pixel of the page is smaller or larger in the page's own millimetres.
        QCOMPARE(s.pixelSizeX(), 15.0 / scaleX);
        QCOMPARE(s.pixelSizeY(), 15.0 / scaleY);
        s.setCurrentX(50.8);
        s.setCurrentY(50.8);
        s.fillBox(25.4, 25.4, kRed);  // an inch square from the point: 96 pixels scaled
        // A bar in whole pixels stays whole, moved as the scale moves its place.
        s.setScaleMode(ScaleMode::Pixels);
        s.fillBoxAt(400, 400, 6, 9, kBlue);
    }
    // The last pixel whose centre lies inside the scaled box. At 1.01 the box is 96.96 pixels
    // wide, ceil(96.46) = 97 pixels are filled, and the last is 192 + 97 - 1 = 288; at 0.99 it is
    // 95.04 high, and the last row is 286.
    const int right = about + int(std::ceil(96 * scaleX - 0.5)) - 1;
    const int bottom = about + int(std::ceil(96 * scaleY - 0.5)) - 1;
    QCOMPARE(image.pixelColor(about, about), QColor(Qt::red));
    QCOMPARE(image.pixelColor(about - 1, about), QColor(Qt::white));
    QCOMPARE(image.pixelColor(right, bottom), QColor(Qt::red));
    QCOMPARE(image.pixelColor(right + 1, about), QColor(Qt::white));
    QCOMPARE(image.pixelColor(about, bottom + 1), QColor(Qt::white));
    // Counts the blue pixels in a window that holds the bar with room around it, so that a bar too
    // wide is caught as well as one too narrow. In the first row it covers columns 398 to 404 and
    // rows 402 to 411.
    int blue = 0;
    for (int x = 390; x < 420; ++x)
        for (int y = 390; y < 420; ++y)
            if (image.pixelColor(x, y) == QColor(Qt::blue))
                ++blue;
    // Both corner pixels count, so a width of 6 and a height of 9 fill 7 by 10 pixels.
    QCOMPARE(blue, 7 * 10);
    QCOMPARE(image.pixelColor(400 + shiftX, 400 + shiftY), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(406 + shiftX, 409 + shiftY), QColor(Qt::blue));
}

// The current position is the top left corner of a text, not its baseline; were it the baseline,
// the ink would begin above 37.8 pixels.
void TestSurface::textStartsAtTopLeftCorner()
{
    QImage image = whitePicture(300, 120);
    {
        PainterSurface s(&image, false);
        s.setScaleMillimetres();
        s.setFontName(QStringLiteral("IPAGothic"));
        s.setFontSize(20);
        s.setCurrentX(10);
        s.setCurrentY(10);  // 37.8 pixels
        s.printText(QStringLiteral("■"));
    }
    // The glyph hangs below the position, never above it.
    int top = -1;
    // Finds the first row with ink. If nothing was drawn, top stays -1 and fails the lower bound,
    // so an empty picture cannot pass.
    for (int y = 0; y < image.height() && top < 0; ++y)
        if (darkColumns(image, y) > 0)
            top = y;
    QVERIFY2(top >= 37 && top < 60, qPrintable(QString::number(top)));
}

// The box first blackens all 50 by 50 pixels, so the white pixel at the end can only come from
// clear.
void TestSurface::clearErasesAndResetsPosition()
{
    QImage image = whitePicture(50, 50);
    PainterSurface s(&image, false);
    s.setScaleMode(ScaleMode::Pixels);
    s.fillBoxAt(0, 0, 49, 49, kBlack);
    s.setCurrentX(7);
    s.clear();
    // The surface is still alive here, unlike in the tests that end it with an inner scope, so the
    // painting is finished by hand before the picture is read.
    s.finish();
    QCOMPARE(s.currentX(), 0.0);
    QCOMPARE(qGray(image.pixel(25, 25)), 255);
}

// The boxes gather the cases where rounding or clipping could differ by a pixel: edges a hair to
// either side of a whole pixel, exact halves, boxes thinner than a pixel, and boxes that leave the
// picture, such as 90.3 + 40 = 130.3 in a width of 120.
void TestSurface::frameAsQtPenDrawsIt_data()
{
    QTest::addColumn<QRectF>("box");  // pixels of a 120 x 100 picture
    QTest::addColumn<Colour>("colour");
    QTest::newRow("whole pixels") << QRectF(10, 10, 50, 30) << kBlack;
    QTest::newRow("a cell frame's fractions")
        << QRectF(62.36, 70.0, 215.43 / 2, 0.5 * 95.6) << Colour(0x00808080u);
    QTest::newRow("just short of whole pixels") << QRectF(9.999, 19.997, 40.002, 29.99) << kRed;
    QTest::newRow("just past whole pixels") << QRectF(10.001, 20.003, 39.998, 30.004) << kBlack;
    QTest::newRow("halves") << QRectF(10.5, 20.5, 40.5, 30.5) << kBlack;
    QTest::newRow("smallest that is a frame") << QRectF(30.2, 30.7, 2.0, 2.0) << kBlack;
    // Negative sizes run up and to the left: this box spans 40.4 to 80.7 across and 39.3 to 90.2
    // down.
    QTest::newRow("drawn from its far corner") << QRectF(80.7, 90.2, -40.3, -50.9) << kBlack;
    QTest::newRow("one pixel wide") << QRectF(30.4, 10.6, 0.7, 40.1) << kBlack;
    QTest::newRow("flat") << QRectF(30.4, 10.6, 40.1, 0.2) << kBlack;
    QTest::newRow("touching the edges") << QRectF(0, 0, 119.9, 99.9) << kBlack;
    QTest::newRow("over the left edge") << QRectF(-2.6, 10.0, 40.0, 30.0) << kBlack;
    QTest::newRow("over the bottom right") << QRectF(90.3, 80.7, 40.0, 30.0) << kBlack;
}

// The preview's frames are drawn as runs of whole pixels: they must be the pixels Qt's own
// one-pixel pen sets, wherever the box lies.
void TestSurface::frameAsQtPenDrawsIt()
{
    QFETCH(QRectF, box);
    QFETCH(Colour, colour);
    QImage drawn = whitePicture(120, 100);
    {
        PainterSurface s(&drawn, false);
        s.setScaleMode(ScaleMode::Pixels);
        s.setCurrentX(box.x());
        s.setCurrentY(box.y());
        s.drawBox(box.width(), box.height(), colour);
    }
    QImage expected = whitePicture(120, 100);
    {
        QPainter p(&expected);
        // A cosmetic pen keeps its width of one pixel under any transformation, which makes it the
        // yardstick for a one-pixel frame.
        QPen pen(toQColor(colour));
        pen.setCosmetic(true);
        pen.setWidth(1);
        p.setPen(pen);
        // Unlike QRect, QRectF has its bottom right corner at exactly x + width and y + height, so
        // the two corners describe the same box.
        p.drawRect(QRectF(box.topLeft(), box.bottomRight()));
    }
    // QImage compares size, format and every pixel, so a single differing pixel fails the row.
    QVERIFY(drawn == expected);
}

// The long texts meet the page's edge in different ways: running out over it, starting at -2000 mm
// far to the left of it, or starting at 250 mm, which is pixel 945 and past the width of 794.
// Italics are there because slanted glyphs can reach beyond their own advance.
void TestSurface::previewTextAsQtDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");  // millimetres
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<double>("ratio");  // the screen's device pixel ratio
    QTest::newRow("short") << QStringLiteral("特選しょうゆ 1L") << 20.0 << false << false << 1.0;
    QTest::newRow("long, past the right edge")
        << QStringLiteral("長い品名ABC").repeated(150) << 30.0 << false << false << 1.0;
    QTest::newRow("long italic, past the right edge")
        << QStringLiteral("x").repeated(1000) << 150.0 << true << false << 1.0;
    QTest::newRow("long, from far left")
        << QStringLiteral("9").repeated(1000) << -2000.0 << false << false << 1.0;
    QTest::newRow("long, wholly past the edge")
        << QStringLiteral("ロ").repeated(500) << 250.0 << false << false << 1.0;
    QTest::newRow("underlined on a sharper screen")
        << QStringLiteral("ミルタ食品") << 20.0 << false << true << 2.0;
    QTest::newRow("long underlined on a sharper screen")
        << QStringLiteral("長い品名ABC").repeated(150) << 30.0 << false << true << 2.0;
}

// The preview keeps its shaped texts and cuts long ones at the page's edge: the picture must be
// the one Qt's own text drawing of the whole text gives.
void TestSurface::previewTextAsQtDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(double, ratio);
    // An A4 page's width at 96 dpi, 210 mm being 794 pixels. With a ratio of 2 the picture has
    // twice the pixels each way while positions stay in the unscaled ones, so the same millimetre
    // sums serve both ratios.
    const auto picture = [ratio] {
        QImage image(QSize(794, 300) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        return image;
    };
    QImage drawn = picture();
    QFont font;
    {
        PainterSurface s(&drawn, false);
        s.setScaleMillimetres();
        s.setFontName(QStringLiteral("IPAMincho"));
        s.setFontSize(24);
        s.setFontItalic(italic);
        s.setFontUnderline(underline);
        // Colours hold red in the lowest byte, so 0x000000FF is the QColor(0xFF, 0, 0) used for
        // the expected picture.
        s.setForeColor(0x000000FF);
        // Twice, so that the second comes from what was kept.
        for (int k = 0; k < 2; ++k) {
            s.setCurrentX(x);
            s.setCurrentY(10 + 30 * k);
            s.printText(text);
        }
        // The surface's own font is handed to Qt's drawing, so a difference between the pictures
        // comes from how the text is drawn and not from how the font was set up.
        font = s.font();
    }
    QImage expected = picture();
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(QColor(0xFF, 0, 0));
        // drawText places the baseline while printText places the top, so the ascent is added to
        // get from one to the other. It is measured for the picture the text goes on, since the
        // metrics depend on its resolution.
        const double ascent = QFontMetricsF(font, &expected).ascent();
        for (int k = 0; k < 2; ++k)
            p.drawText(QPointF(x * 96 / 25.4, (10 + 30 * k) * 96 / 25.4 + ascent), text);
    }
    QVERIFY(drawn == expected);
}

namespace {

// The drawing operations of a PDF's pages: its streams that hold text, unpacked.
QByteArray textOperations(const QByteArray &pdf)
{
    QByteArray operations;
    // Also matches the tail of each "endstream"; what follows there does not begin with the zlib
    // byte tested below, so those matches are skipped.
    const QRegularExpression stream(QStringLiteral("stream\r?\n"));
    // Latin-1 turns each byte into one character, so the offsets of a match are also offsets into
    // the PDF's bytes. A decoding such as UTF-8 would shift them.
    for (auto it = stream.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype from = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", from);
        if (pdf.at(from) != '\x78')  // not packed by zlib (the document's metadata)
            continue;
        // qUncompress wants the unpacked size in front; a guess too small only makes it grow.
        const QByteArray unpacked =
            qUncompress(QByteArray("\0\0\x10\0", 4) + pdf.mid(from, end - from));
        // BT opens a text object in PDF. Packed streams without one, such as embedded fonts, are
        // left out of the comparison.
        if (unpacked.contains("BT\n"))
            operations += unpacked;
    }
    return operations;
}

}  // namespace

// The style is a sum of bits, so one column covers every combination: 1, 2 and 4 switch bold,
// italic and underline on, and 8 sets the stretch to 80 instead of 100.
void TestSurface::paperTextAsQtDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");   // millimetres
    QTest::addColumn<int>("style");  // bold 1, italic 2, underline 4, narrower 8
    QTest::newRow("digits") << QStringLiteral("4901234567894") << 20.0 << 0;
    QTest::newRow("kanji and digits") << QStringLiteral("山田食品01") << 20.0 << 0;
    QTest::newRow("mixed scripts, bold") << QStringLiteral("1000ml×3本") << 20.0 << 1;
    QTest::newRow("spaces in front, italic") << QStringLiteral("   198") << 20.0 << 2;
    QTest::newRow("narrower") << QStringLiteral("特選こいくちしょうゆ001") << 20.0 << 8;
    QTest::newRow("underlined") << QStringLiteral("特選しょうゆ") << 20.0 << 4;
}

// On paper a text drawn again in the same font comes from what was kept: the page must get
// what Qt's own text drawing gives it, on a picture pixel for pixel and in a PDF operator for
// operator.
void TestSurface::paperTextAsQtDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(int, style);
    constexpr int kDpi = 600;
    // Shared by the real drawing and the probe below, so that the font read from the probe is the
    // one the text was printed in.
    const auto setUp = [&](PainterSurface &s) {
        s.setScaleMillimetres();
        s.setFontName(QStringLiteral("IPAMincho"));
        s.setFontSize(9);
        s.setFontBold(style & 1);
        s.setFontItalic(style & 2);
        s.setFontUnderline(style & 4);
        s.setFontStretch(style & 8 ? 80 : 100);
        s.setForeColor(0x000000FF);
    };
    // Three times, so that the second and third come from what was kept.
    const auto drawBySurface = [&](QPaintDevice *device) {
        PainterSurface s(device, true);
        setUp(s);
        for (int k = 0; k < 3; ++k) {
            s.setCurrentX(x);
            s.setCurrentY(10 + 10 * k);
            s.printText(text);
        }
        // QVERIFY returns only from this lambda: a failure marks the test as failed, but the lines
        // after the call still run.
        QVERIFY(s.finish());
    };
    QFont font;
    {
        // One pixel is enough, as nothing is drawn on it; the surface is only needed to build the
        // font.
        QImage probe(1, 1, QImage::Format_RGB32);
        PainterSurface s(&probe, true);
        setUp(s);
        font = s.font();
    }
    const auto drawByQt = [&](QPaintDevice *device) {
        QPainter p(device);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font);
        p.setPen(QColor(0xFF, 0, 0));
        const double ascent = QFontMetricsF(font, device).ascent();
        for (int k = 0; k < 3; ++k)
            p.drawText(QPointF(x * kDpi / 25.4, (10 + 10 * k) * kDpi / 25.4 + ascent), text);
    };

    // At 600 dpi the lines start at 10, 20 and 30 mm, which is 236, 472 and 709 pixels, so all
    // three fit into the height of 900.
    const auto picture = [] {
        QImage image(1600, 900, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
        image.fill(Qt::white);
        return image;
    };
    QImage drawn = picture();
    drawBySurface(&drawn);
    QImage expected = picture();
    drawByQt(&expected);
    QVERIFY(drawn == expected);

    const auto pdf = [&](const std::function<void(QPaintDevice *)> &draw) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer completes the PDF when it is destroyed, so the bytes may be read only
            // after this scope. The page has no margins, which puts position 0 at the corner of
            // the sheet as on the picture.
            QPdfWriter writer(&buffer);
            writer.setResolution(kDpi);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(), QPageLayout::Millimeter));
            draw(&writer);
        }
        return textOperations(bytes);
    };
    const QByteArray operations = pdf(drawBySurface);
    // Tj shows text in PDF. Three printed lines need at least three, and this also keeps two empty
    // results from passing as equal.
    QVERIFY(operations.count(" Tj\n") >= 3);
    QCOMPARE(operations, pdf(drawByQt));
}

// The answer is true only if the first family can draw the whole text; one character it lacks,
// like the ∑ after two kanji, makes it false. An empty text needs no glyph and counts as true.
void TestSurface::drawnByFirstFamily_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("first");
    QTest::newRow("kana, kanji, digits") << QStringLiteral("特選こいくち ABC 1,980円") << true;
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("Greek and Cyrillic of the face") << QStringLiteral("αβγ абв") << true;
    QTest::newRow("NEC and IBM rows") << QStringLiteral("①㈱髙﨑ⅰ") << true;
    // Not in the face: the next family or the system's fallbacks draw these.
    QTest::newRow("summation sign") << QStringLiteral("合計∑") << false;
    QTest::newRow("user-defined character") << QStringLiteral("私用\uE000") << false;
    QTest::newRow("control character") << QStringLiteral("品名\u0007") << false;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
    // Shaped with OpenType tables: Qt may pass a face over for the next family.
    QTest::newRow("Arabic") << QStringLiteral("مرحبا") << false;
}

void TestSurface::drawnByFirstFamily()
{
    QFETCH(QString, text);
    QFETCH(bool, first);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPointSizeF(12);
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    // The namespace must be written out: inside this class the plain name finds the test slot,
    // which hides the function being tested.
    QCOMPARE(shelflabels::drawnByFirstFamily(raw, text), first);
}

// Mixes texts that the first family can draw alone with texts that need another family, in short
// and in long form, since cutting at the page's edge and choosing the family have to work
// together.
void TestSurface::paperTextAsAllStandInsDrawIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("underline");
    QTest::newRow("the first family's") << QStringLiteral("特選こいくちしょうゆ 1L") << false;
    QTest::newRow("underlined") << QStringLiteral("山田食品") << true;
    QTest::newRow("a fallback glyph") << QStringLiteral("合計∑①") << false;
    QTest::newRow("user-defined and control characters")
        << QStringLiteral("私用\uE000文字\u0007") << false;
    QTest::newRow("long, past the right edge, a fallback glyph")
        << QStringLiteral("長い品名∑").repeated(80) << false;
    QTest::newRow("long, past the right edge") << QStringLiteral("長い品名").repeated(100) << false;
}

// Paper draws a text the first stand-in has every glyph of with that family alone, others with
// all of them: the page must be the one Qt's own drawing in the font of all the stand-ins
// gives, one text after another in one painter.
void TestSurface::paperTextAsAllStandInsDrawIt()
{
    QFETCH(QString, text);
    QFETCH(bool, underline);
    // The row's text is printed twice, once after a text the first family covers and once after
    // one it does not, so a font left over from the text before would show in the picture.
    const QStringList texts{QStringLiteral("山田食品"), text, QStringLiteral("規格∑"), text};
    const auto page = [] {
        // An A4 width at 300 dpi: 11811 dots per metre × 0.0254 is 300, and 210 mm are 2480
        // pixels. The last line starts at 35 mm, or pixel 413, and 14 points take 58 more, within
        // the height of 500.
        QImage image(2480, 500, QImage::Format_RGB32);
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        image.fill(Qt::white);
        return image;
    };
    QImage drawn = page();
    {
        PainterSurface s(&drawn, true);
        s.setScaleMillimetres();
        s.setFontName(kStandInFace);
        s.setFontSize(14);
        s.setFontUnderline(underline);
        s.setForeColor(0x00000000);
        for (qsizetype k = 0; k < texts.size(); ++k) {
            s.setCurrentX(10);
            s.setCurrentY(5 + 10 * double(k));
            s.printText(texts.at(k));
        }
    }
    QImage expected = page();
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font;
        font.setStyleStrategy(QFont::PreferAntialias);
        font.setFamilies(kStandIns);
        font.setPointSizeF(14);
        font.setUnderline(underline);
        p.setFont(font);
        p.setPen(Qt::black);
        const double ascent = QFontMetricsF(font, &expected).ascent();
        const double pixelsPerMm = 300 / 25.4;
        for (qsizetype k = 0; k < texts.size(); ++k)
            p.drawText(QPointF(10 * pixelsPerMm, (5 + 10 * double(k)) * pixelsPerMm + ascent),
                       texts.at(k));
    }
    QVERIFY(drawn == expected);
}

// Supplies a main that creates the application object before the slots run, which Qt's fonts need.
// The moc file is included because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
