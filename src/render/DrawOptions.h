#pragma once
// How one drawing of a sheet is made: where it goes, at what zoom, how narrow a printed module
// may be and the printer's calibration. A value the caller fills for each drawing; the sheet,
// the pattern and the origin it draws are never changed by drawing.

#include "surface/DrawingSurface.h"
#include "surface/SheetGeometry.h"

#include <QtGlobal>

namespace shelflabels {

struct LabelExtras;

enum class DrawTarget {
    Preview,  // cleared surface, cell frames, placeholder bars, at the zoom below
    Printer   // paper: zoom 1, real barcodes, the calibration applied
};

// What a printer needs to put the sheet where it belongs on its paper: the offset moves the sheet,
// the scale corrects a printer that prints the page a little too large or too small, about
// label 1's corner, sizes and all (the bars staying whole printer pixels). The identity prints
// the sheet as its origin places it.
struct Calibration {
    qint32 offsetX = 0;  // hundredths of a millimetre, to the right
    qint32 offsetY = 0;  // hundredths of a millimetre, down
    double scaleX = 1.0;
    double scaleY = 1.0;

    bool operator==(const Calibration &) const = default;
    bool isIdentity() const { return *this == Calibration{}; }
};

struct DrawOptions {
    DrawTarget target = DrawTarget::Preview;
    // The preview's zoom, the window's to choose; paper is always drawn at 1.
    double zoom = 0.5;
    // A program setting, not the pattern's: printed symbols whose modules fall below the
    // smallest module get the smallest whole-pixel module above it where the wider symbol still
    // fits its label.
    bool widerModules = false;
    // Applied on paper only: the preview shows the sheet as the pattern places it.
    Calibration calibration;
    // The price elements, the texts that fit and the master's prices (render/SheetRenderer.h);
    // none: the six elements alone, as they always printed. Owned by the caller.
    const LabelExtras *extras = nullptr;

    bool operator==(const DrawOptions &) const = default;
    bool printing() const { return target == DrawTarget::Printer; }
};

inline DrawOptions previewOptions(double zoom)
{
    DrawOptions options;
    options.zoom = zoom;
    return options;
}
inline DrawOptions printerOptions(bool widerModules = false)
{
    DrawOptions options;
    options.target = DrawTarget::Printer;
    options.zoom = 1.0;
    options.widerModules = widerModules;
    return options;
}

// Where the labels lie when a sheet with this origin is drawn with these options: the zoom of
// the target and, on paper, the calibration's offset; its scale is the surface's to apply.
SheetGeometry placedGeometry(const SheetGeometry &origin, const DrawOptions &options);
// The page scale paper is drawn with: the calibration's about label 1's corner as placed.
PageScale printedPageScale(const SheetGeometry &placed, const Calibration &calibration);

}  // namespace shelflabels
