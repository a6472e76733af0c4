#pragma once
// The label renderer and the numbered grid: the only code that draws label contents, on the
// preview picture or on the printer.

#include "pattern/LayoutPattern.h"
#include "pattern/PricePattern.h"
#include "render/DrawOptions.h"
#include "sheet/LabelPrices.h"
#include "sheet/LabelSheet.h"
#include "surface/DrawingSurface.h"
#include "surface/SheetGeometry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace shelflabels {

// Why a label whose JAN has 13 or 8 characters was printed without bars.
enum class NoBarcodeReason {
    WrongCheckDigit,
    NotDigits,     // a character that is not a digit
    TooNarrow,     // the bar area is too narrow for the modules to be told apart
    DrawingFailed  // the bar drawing stopped part-way
};

struct MissingBarcode {
    int label = 0;  // 1 to 30
    NoBarcodeReason reason = NoBarcodeReason::WrongCheckDigit;
    bool operator==(const MissingBarcode &) const = default;
};

// What went wrong while a sheet was drawn; the page itself is always drawn to its end.
struct SheetDrawReport {
    // Labels printed without bars although their JAN has 13 or 8 characters, in label order.
    // Only printing draws barcodes.
    QList<MissingBarcode> withoutBarcode;
    // Labels whose drawing failed part-way; every other label was still drawn.
    QList<int> failed;
    // Labels with a text that shrinks to fit and was cut with "…" even at the smallest size.
    QList<int> cutToFit;

    bool clean() const { return withoutBarcode.isEmpty() && failed.isEmpty(); }
};

// What the six elements do not print: the price elements, the texts that shrink to fit, the
// master's prices of each label and, for a print that chose 特売, the sale pattern for the
// labels in their sale period. Without it, or with all of it hidden and off, a sheet is drawn
// exactly as it always was.
struct LabelExtras {
    PricePattern prices;
    SheetPrices labels{};
    std::optional<SalePattern> sale;
    bool operator==(const LabelExtras &) const = default;
};

// The grid the entry window shows when it opens: 30 button-face cells, each with its number.
void drawGrid(DrawingSurface &surface, const SheetGeometry &geometry);

// Draws the whole sheet for the options' target: a preview clears the surface and shows cell
// frames and placeholder bars at the options' zoom; paper is drawn at zoom 1.0 with real
// barcodes. The origin is the sheet's (its zoom is not read); nothing given is changed.
SheetDrawReport drawSheet(DrawingSurface &surface, const LabelSheet &sheet,
                          const LayoutPattern &pattern, const SheetGeometry &origin,
                          const DrawOptions &options);

// drawSheet in its parts, for a preview that redraws only some labels: the start of every
// sheet (default font, millimetres); the preview's background (that start, the surface cleared,
// the grey cell frames); one label, drawn as drawSheet draws it. These take the geometry as
// placedGeometry gives it for the options.
void beginSheet(DrawingSurface &surface);
void drawPreviewBackground(DrawingSurface &surface, const SheetGeometry &placed);
void drawSheetLabel(DrawingSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
                    const SheetGeometry &placed, const DrawOptions &options, int n,
                    SheetDrawReport &report);

// The elements whose texts a label draws, in the order it draws them, later ones over earlier
// ones; each shown one once.
QList<LabelElement> labelTextOrder();

// The texts of the price elements label n draws after the six, in the order it draws them,
// each named as the check before printing names it; empty without extras.
QStringList priceTextNames(const LayoutPattern &pattern, const LabelExtras *extras, int n);

// The price texts as they print: "本体 198円", "100g当たり 38円", "4.3円".
QString netPriceText(qint64 net);
QString unitPriceText(const QString &base, qint64 tenths);

// The texts as a label prints them.
QString janPrintText(const QString &jan);
QString productNamePrintText(const QString &productName);
// Right-aligned in five characters; a longer price is kept whole (see priceShiftMm).
QString pricePrintText(const QString &price);
// How far left of its place a price starts so that a price longer than five characters ends
// where a five-character one does, in millimetres at zoom 1; 0 for prices of up to five.
double priceShiftMm(const ElementStyle &style, const QString &price);

// A JAN that gets a barcode: exactly 13 or exactly 8 characters.
bool hasBarcodeLength(const QString &jan);

}  // namespace shelflabels
