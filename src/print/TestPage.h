#pragma once
// The calibration page: laid over a sheet of labels against the light, it shows how far the
// print position must move before the labels print on their cells.

#include "surface/SheetGeometry.h"

#include <functional>

#include <QString>

class DrawingSurface;
class EntryView;
class PrinterDialog;
class QPrinter;

// The lengths of the test page's rulers, which the clerk measures for the scale correction.
inline constexpr int kHorizontalRulerMm = 150;
inline constexpr int kVerticalRulerMm = 250;

// The 30 cell outlines (57 x 25.3 mm) at the sheet origin, exactly where labels print, a
// millimetre scale along the top and the left edge from the surface's (0, 0), a 150 mm ruler
// along label 1's row and a 250 mm one down its column, and the origin in text. The outlines,
// the rulers and the texts are scaled by the geometry's correction about label 1's corner; the
// edge scales are not. The surface is in millimetres; dpi sets the line width in device pixels.
void drawTestPage(DrawingSurface &surface, const SheetGeometry &geometry, int dpi);

// テスト印刷: the printer dialog (the queue chosen told to printerChosen, which may make the
// geometry that printer's), then the test page on the chosen printer, with the printer's own
// origin as labels print there; a failure is told in a message titled "エラー". The focus goes
// into the JAN box at the end. True when a page went out.
bool printTestPage(const SheetGeometry &geometry, QPrinter &printer, PrinterDialog &dialog,
                   EntryView &view,
                   const std::function<void(const QString &queue)> &printerChosen = {});
