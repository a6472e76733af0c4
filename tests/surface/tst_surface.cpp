// Sheet geometry and the painter surface: where labels lie and what lands on which pixel.

#include "surface/PainterSurface.h"
#include "surface/SheetGeometry.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

class TestSurface : public QObject {
    Q_OBJECT
private slots:
    void labelCorners_data();
    void labelCorners();
    void roundsHalfToEven();
    void fillBoxAtCoversBothCornerPixels();
    void millimetreBoxLandsOnItsPixels();
    void textStartsAtTopLeftCorner();
    void clearErasesAndResetsPosition();
};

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

void TestSurface::roundsHalfToEven()
{
    QCOMPARE(roundHalfEven(2.5), 2);
    QCOMPARE(roundHalfEven(3.5), 4);
    QCOMPARE(roundHalfEven(-2.5), -2);
    QCOMPARE(roundHalfEven16(1e9), qint16(32767));
    QCOMPARE(roundHalfEven16(-1e9), qint16(-32768));
}

namespace {
QImage whitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

int darkColumns(const QImage &image, int row)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qGray(image.pixel(x, row)) < 128;
    return n;
}
}  // namespace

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

void TestSurface::millimetreBoxLandsOnItsPixels()
{
    QImage image = whitePicture(200, 200);
    {
        PainterSurface s(&image, false);
        s.setScaleMillimetres();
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
    for (int y = 0; y < image.height() && top < 0; ++y)
        if (darkColumns(image, y) > 0)
            top = y;
    QVERIFY2(top >= 37 && top < 60, qPrintable(QString::number(top)));
}

void TestSurface::clearErasesAndResetsPosition()
{
    QImage image = whitePicture(50, 50);
    PainterSurface s(&image, false);
    s.setScaleMode(ScaleMode::Pixels);
    s.fillBoxAt(0, 0, 49, 49, kBlack);
    s.setCurrentX(7);
    s.clear();
    s.finish();
    QCOMPARE(s.currentX(), 0.0);
    QCOMPARE(qGray(image.pixel(25, 25)), 255);
}

QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
