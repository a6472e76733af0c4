#pragma once
// The print position and scale as the window moves them: for the printer last chosen, kept as
// that printer's own calibration in the settings; without one, the pattern's position as before.

#include "pattern/LayoutPattern.h"
#include "pattern/PatternCommands.h"
#include "print/PrintSettings.h"
#include "surface/SheetGeometry.h"

#include <QString>

namespace shelflabels {

class EntryView;
class SheetDocument;

// The printer whose calibration the window shows and moves: the last one chosen for printing;
// empty before any (then the pattern's position is moved, as it always was).
QString calibratedPrinter();

// Where the printer prints label 1's corner and at what scale: its own calibration, else the
// pattern's position unscaled.
PrinterCalibration printerPosition(const SheetGeometry &pattern, const QString &printer);

// "印字位置 X 16.6 mm  Y 18.4 mm  (Office-Laser)": where that printer prints, and its name; the
// pattern's caption as before without a printer.
QString printPositionCaption(const SheetGeometry &pattern, const QString &printer);

// Commands on the document. A change of the pattern's position is the document's, announced as
// its commit ends the step; a printer's own position and scale are that printer's settings, not
// the document's, and the document announces them at once (SheetDocument::printerCalibrated).

// + and - of 印字位置調整 (stepMm 1, or 0.1 with Shift): without a printer the pattern's
// adjustment text and origin, as stepPrintPosition does; for a printer its own position, which
// stays where the whole sheet is on the page.
void stepPosition(SheetDocument &document, EntryView &view, const QString &printer, PrintAxis axis,
                  PrintStep step, double stepMm);

// 印字位置 X / Y typed in millimetres (one decimal; full-width digits as digits): the printer's
// position, or without one the pattern's origin with its adjustment text moved alike. A text
// that is no number, or a place off the page, is told in a message and changes nothing. Either
// way the box is to show the position as it is now, not as typed.
void typePosition(SheetDocument &document, EntryView &view, const QString &printer, PrintAxis axis,
                  const QString &text);

// 印刷の補正…: the lengths of the test page's rulers as measured on the printer's paper, and
// the scale that makes them 150 mm and 250 mm, kept for the printer. Without a printer, or
// lengths that ask for more than a percent, a message says why and nothing changes.
void correctPrintScale(SheetDocument &document, EntryView &view, const QString &printer);

}  // namespace shelflabels
