#include "print/TestPage.h"

#include "pattern/LayoutPattern.h"
#include "pattern/PatternCommands.h"
#include "surface/DrawingSurface.h"

#include <algorithm>

namespace shelflabels {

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

// A ruler of length mm from (x, y), along x or down: end marks of 6 mm across, ticks of 2 mm every
// ten millimetres and 4 mm every fifty, and its length written at the far end.
void drawRuler(DrawingSurface &surface, double x, double y, double mm, bool across)
{
    for (int at = 0; at <= int(mm); at += 10) {
        const double tick = at == 0 || at == int(mm) ? 6 : at % 50 == 0 ? 4 : 2;
        if (across)
            surface.drawLine(x + at, y - tick / 2, 0, tick, kBlack);
        else
            surface.drawLine(x - tick / 2, y + at, tick, 0, kBlack);
    }
    if (across)
        surface.drawLine(x, y, mm, 0, kBlack);
    else
        surface.drawLine(x, y, 0, mm, kBlack);
    surface.setFontSize(7);
    if (across)
        printAt(surface, x + 12, y - 3.8, QStringLiteral("%1 mm").arg(mm));
    else
        printAt(surface, x - 3, y + mm + 3.2, QStringLiteral("%1 mm").arg(mm));
}

}  // namespace

void drawTestPage(DrawingSurface &surface, const SheetGeometry &geometry, int dpi,
                  const Calibration &calibration)
{
    DrawOptions paper = printerOptions();
    paper.calibration = calibration;
    const SheetGeometry printed = placedGeometry(geometry, paper);
    // Lines of about 0.1 mm at any resolution: thin enough to see where a cell edge falls.
    surface.setDrawWidth(std::max(1, dpi / 250));
    surface.setFillTransparent();
    surface.setFontName(kMinchoFace);
    surface.setFontBold(false);
    surface.setFontItalic(false);
    surface.setFontUnderline(false);
    surface.setForeColor(kBlack);
    // The scales along the edges show where the paper is; everything that shows where the
    // labels print, the rulers too, gets the printer's correction.
    drawScales(surface);
    surface.setPageScale(printedPageScale(printed, calibration));

    // Rulers the clerk measures on paper for the scale correction, from label 1's column and row,
    // just past the sheet's right and bottom edges so that they cross no cell.
    const double sheetRight = labelPointX(printed, kColumns, kCellWidthMm);
    const double sheetBottom = labelPointY(printed, kLabelCount, kCellHeightMm);
    drawRuler(surface, printed.originX, std::min(sheetBottom + 4, kPageHeightMm - 4),
              kHorizontalRulerMm, true);
    drawRuler(surface, std::min(sheetRight + 5, kPageWidthMm - 4), printed.originY,
              kVerticalRulerMm, false);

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
    const double textY = std::clamp(sheetBottom + 8, 200.0, kPageHeightMm - 12);
    printAt(
        surface, textX, textY,
        QStringLiteral("テスト印刷　%1（ラベル 1 の左上の角）").arg(printOriginCaption(printed)));
    surface.setFontSize(7);
    printAt(surface, textX, textY + 5,
            QStringLiteral("ラベル用紙に重ねて光に透かし、枠とラベルのずれを読み取ります。"
                           "「印字位置調整」の + / - で 1 mm ずつ (Shift で 0.1 mm) 動かし、"));
    printAt(surface, textX, textY + 8.5,
            QStringLiteral("%1 mm と %2 mm の定規の長さを測って「印刷の補正…」に入力します"
                           "（プリンターごとに記憶します）。")
                .arg(kHorizontalRulerMm)
                .arg(kVerticalRulerMm));
}

}  // namespace shelflabels
