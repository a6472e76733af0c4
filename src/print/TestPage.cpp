/*
 * Draws the calibration page in three layers: millimetre scales along two edges, the numbered cell
 * outlines, then the instructions. The cells use the same origin functions as the labels, which is
 * what makes their offset on paper meaningful. Font, colour and line width are state of the
 * surface, so each layer sets its font size before it draws.
 */
#include "print/TestPage.h"

#include "pattern/LayoutPattern.h"
#include "pattern/PatternCommands.h"
#include "surface/DrawingSurface.h"

#include <algorithm>

namespace {

constexpr double kPageWidthMm = 210.0;
constexpr double kPageHeightMm = 297.0;
constexpr Colour kScaleGrey = 0x00606060u;

void printAt(DrawingSurface &surface, double x, double y, const QString &text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.printText(text);
}

// Ticks of 2 mm every millimetre, 3.5 mm every five and 5 mm every ten, numbered every ten.
void drawScales(DrawingSurface &surface)
{
    surface.setFontSize(6);
    for (int mm = 0; mm <= int(kPageWidthMm); ++mm) {
        // Ten is tested before five, since multiples of ten are multiples of five too: 20 gives 5
        // mm, 15 gives 3.5 mm and 13 gives 2 mm.
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        surface.drawLine(mm, 0, 0, length, kScaleGrey);
        // Zero gets no number, as both scales start in that corner.
        if (mm % 10 == 0 && mm > 0)
            printAt(surface, mm + 0.4, 3.2, QString::number(mm));
    }
    for (int mm = 0; mm <= int(kPageHeightMm); ++mm) {
        const double length = mm % 10 == 0 ? 5 : mm % 5 == 0 ? 3.5 : 2;
        surface.drawLine(0, mm, length, 0, kScaleGrey);
        if (mm % 10 == 0 && mm > 0)
            printAt(surface, 2.2, mm + 0.3, QString::number(mm));
    }
}

}  // namespace

void drawTestPage(DrawingSurface &surface, const SheetGeometry &geometry, int dpi)
{
    // A copy, so the zoom of the preview stays as it is while the page is drawn at true size.
    SheetGeometry printed = geometry;
    printed.zoom = 1.0;
    // Lines of about 0.1 mm at any resolution: thin enough to see where a cell edge falls.
    surface.setDrawWidth(std::max(1, dpi / 250));
    surface.setFillTransparent();
    surface.setFontName(kMinchoFace);
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setForeColor(kBlack);
    drawScales(surface);

    surface.setFontSize(7);
    for (int n = 1; n <= kLabelCount; ++n) {
        surface.setCurrentX(labelOriginX(printed, n));
        surface.setCurrentY(labelOriginY(printed, n));
        surface.drawBox(kCellWidthMm, kCellHeightMm, kBlack);
        printAt(surface, labelPointX(printed, n, 1), labelPointY(printed, n, 1),
                QString::number(n));
    }

    surface.setFontSize(9);
    const double textX = 30;
    // The text starts 3 mm below the last cell but stays between 200 and 283 mm, so its third
    // line, 8.5 mm further down, begins at 291.5 mm at the lowest, still on the page.
    const double textY =
        std::clamp(labelPointY(printed, kLabelCount, kCellHeightMm) + 3, 200.0, kPageHeightMm - 14);
    printAt(
        surface, textX, textY,
        QStringLiteral("テスト印刷　%1（ラベル 1 の左上の角）").arg(printOriginCaption(printed)));
    surface.setFontSize(7);
    printAt(surface, textX, textY + 5,
            QStringLiteral("ラベル用紙に重ねて光に透かし、枠とラベルのずれを読み取ります。"
                           "「印字位置調整」の + / - で 1 mm ずつ動かし、"));
    printAt(
        surface, textX, textY + 8.5,
        QStringLiteral("「この印字位置やフォントパターンを保存しておく」で次の起動にも残します。"));
}
