#pragma once
// The calibration page: laid over a sheet of labels against the light, it shows how far the
// print position must move before the labels print on their cells.

#include "render/DrawOptions.h"
#include "surface/SheetGeometry.h"

#include <QString>

class QPrinter;

namespace shelflabels {

class DrawingSurface;
class EntryView;
class PrinterDialog;

// The lengths of the test page's rulers, which the clerk measures for the scale correction.
inline constexpr int kHorizontalRulerMm = 150;
inline constexpr int kVerticalRulerMm = 250;

// The 30 cell outlines (57 x 25.3 mm) at the sheet origin, exactly where labels print, a
// millimetre scale along the top and the left edge from the surface's (0, 0), a 150 mm ruler
// along label 1's row and a 250 mm one down its column, and the origin in text. The outlines,
// the rulers and the texts are placed and scaled by the calibration about label 1's corner; the
// edge scales are not. The surface is in millimetres; dpi sets the line width in device pixels.
void drawTestPage(DrawingSurface &surface, const SheetGeometry &geometry, int dpi,
                  const Calibration &calibration = {});

// テスト印刷: the printer dialog, then the test page on the chosen printer, at that printer's own
// calibration where it has one and with the printer's own origin, as labels print there; a
// failure is told in a message titled "エラー". The focus goes into the JAN box at the end. True
// when a page went out.
bool printTestPage(const SheetGeometry &geometry, QPrinter &printer, PrinterDialog &dialog,
                   EntryView &view);

}  // namespace shelflabels
