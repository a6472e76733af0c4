// The preview's redraw of what changed, judged against a whole redraw: after every change the
// picture must be the one a whole redraw of the new sheet leaves, byte for byte, and a change of
// one label must not have drawn the whole sheet.

#include "RenderFixture.h"
#include "pattern/PatternDefaults.h"
#include "render/PreviewRedraw.h"
#include "sheet/FieldEntry.h"
#include "surface/PainterSurface.h"

#include <QImage>
#include <QTest>
#include <functional>

using namespace shelflabels;

namespace {

QImage page(double ratio)
{
    QImage image(QSize(794, 1123) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

struct Values {
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
};

Values fullSheet(double zoom)
{
    Values v;
    applyStartupDefaults(v.pattern, v.geometry);
    v.pattern.borderOn = kBorderOnText;
    v.geometry.zoom = zoom;
    // Slanted, heavy and underlined texts reach furthest past their advance.
    v.pattern.style(LabelElement::Price).italic = true;
    v.pattern.style(LabelElement::Price).bold = true;
    v.pattern.style(LabelElement::Maker).underline = kUnderlineText;
    for (int n = 1; n <= kLabelCount; ++n)
        fixture::fill(
            v.sheet, n,
            fixture::withCheckDigit(QStringLiteral("490123456%1").arg(n, 3, 10, QLatin1Char('0'))),
            QStringLiteral("品名%1").arg(n), QString::number(100 + n));
    return v;
}

using Change = std::function<void(Values &)>;

}  // namespace

class TestPreviewRedraw : public QObject {
    Q_OBJECT
private slots:
    void sameAsWholeRedraw_data();
    void sameAsWholeRedraw();
    void wholeRedrawAsSheetDrawing_data();
    void wholeRedrawAsSheetDrawing();
};

void TestPreviewRedraw::sameAsWholeRedraw_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ratio");  // the screen's device pixel ratio
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("whole");  // whether the change needs the whole sheet drawn
    const Change price = [](Values &v) { record(v.sheet, 5).price = QStringLiteral("98"); };
    // A 48-point price of many digits runs far into the label on its left.
    const Change longPrice = [](Values &v) {
        record(v.sheet, 6).price = QStringLiteral("1234567890");
    };
    const Change emptied = [](Values &v) { record(v.sheet, 14).productName.clear(); };
    const Change two = [](Values &v) {
        record(v.sheet, 1).maker = QStringLiteral("別のメーカー");
        record(v.sheet, 30).lot = QStringLiteral("新ロット");
    };
    const Change nothing = [](Values &) {};
    const Change pattern = [](Values &v) { v.pattern.style(LabelElement::Price).offsetX += 1; };
    const Change zoom = [](Values &v) { v.geometry.zoom = v.geometry.zoom == 1.0 ? 0.5 : 1.0; };
    for (const double z : {0.5, 1.0}) {
        const QString at = z == 1.0 ? QStringLiteral(" at 100%") : QStringLiteral(" at 50%");
        QTest::addRow("a price%s", qPrintable(at)) << z << 1.0 << price << false;
        QTest::addRow("a long price%s", qPrintable(at)) << z << 1.0 << longPrice << false;
        QTest::addRow("a label emptied%s", qPrintable(at)) << z << 1.0 << emptied << false;
        QTest::addRow("two labels apart%s", qPrintable(at)) << z << 1.0 << two << false;
        QTest::addRow("only the frame moved%s", qPrintable(at)) << z << 1.0 << nothing << false;
        QTest::addRow("the pattern%s", qPrintable(at)) << z << 1.0 << pattern << true;
        QTest::addRow("the zoom%s", qPrintable(at)) << z << 1.0 << zoom << true;
    }
    QTest::newRow("a long price on a sharper screen") << 1.0 << 2.0 << longPrice << false;
}

void TestPreviewRedraw::sameAsWholeRedraw()
{
    QFETCH(double, zoom);
    QFETCH(double, ratio);
    QFETCH(Change, change);
    QFETCH(bool, whole);

    Values v = fullSheet(zoom);
    QImage picture = page(ratio);
    PainterSurface surface(&picture, false);
    PreviewRedraw redraw;
    redraw.draw(surface, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    QVERIFY(redraw.lastWasWhole());
    // The frame round the current label is drawn over the picture, as the window draws it.
    highlightCurrentLabel(surface, v.geometry, 5);

    change(v);
    redraw.draw(surface, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    highlightCurrentLabel(surface, v.geometry, 6);
    surface.finish();
    QCOMPARE(redraw.lastWasWhole(), whole);
    if (!whole)
        QVERIFY2(redraw.labelsDrawn() <= kLabelCount / 2,
                 qPrintable(QString::number(redraw.labelsDrawn())));

    QImage expected = page(ratio);
    {
        PainterSurface fresh(&expected, false);
        PreviewRedraw once;
        once.draw(fresh, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
        highlightCurrentLabel(fresh, v.geometry, 6);
    }
    QVERIFY(picture == expected);
}

void TestPreviewRedraw::wholeRedrawAsSheetDrawing_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("border");
    QTest::addColumn<Change>("change");
    const Change none = [](Values &) {};
    // Labels beyond the page's left and top edges, and one whose 48-point price runs far out of
    // its cell.
    const Change offThePage = [](Values &v) {
        v.geometry.originX = -40;
        v.geometry.originY = -30;
    };
    const Change longPrice = [](Values &v) {
        record(v.sheet, 4).price = QStringLiteral("123456789012");
    };
    QTest::newRow("border, 100%") << 1.0 << true << none;
    QTest::newRow("no border, 50%") << 0.5 << false << none;
    QTest::newRow("off the page, 100%") << 1.0 << true << offThePage;
    QTest::newRow("a long price, 100%") << 1.0 << false << longPrice;
}

// A whole redraw keeps each label's ink and skips what a clip would cut away: after a partial
// redraw it must still draw what the plain drawing of the sheet draws, byte for byte.
void TestPreviewRedraw::wholeRedrawAsSheetDrawing()
{
    QFETCH(double, zoom);
    QFETCH(bool, border);
    QFETCH(Change, change);
    Values v = fullSheet(zoom);
    if (!border)
        v.pattern.borderOn = kBorderOffText;
    change(v);

    QImage picture = page(1.0);
    PainterSurface surface(&picture, false);
    PreviewRedraw redraw;
    redraw.draw(surface, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    record(v.sheet, 7).price = QStringLiteral("77");
    redraw.draw(surface, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    QVERIFY(!redraw.lastWasWhole());
    redraw.forget();
    redraw.draw(surface, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    QVERIFY(redraw.lastWasWhole());
    surface.finish();

    QImage expected = page(1.0);
    {
        PainterSurface plain(&expected, false);
        drawSheet(plain, v.sheet, v.pattern, v.geometry, previewOptions(v.geometry.zoom));
    }
    QVERIFY(picture == expected);
}

QTEST_MAIN(TestPreviewRedraw)
#include "tst_previewredraw.moc"
