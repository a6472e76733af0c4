#pragma once
// Printing choices kept in the program's settings (not in data.txt, which belongs to the
// pattern and may be shared with other programs): the symbols' module setting, and each
// printer's own calibration.

#include "pattern/PatternCommands.h"  // the bounds of a print position
#include "render/DrawOptions.h"
#include "surface/SheetGeometry.h"

#include <QString>
#include <optional>

#include <QString>

namespace shelflabels {

// Whether printed symbols whose modules fall below 0.264 mm get the smallest whole-pixel module
// above it where they still fit their label; off until the clerk turns it on.
bool widerModulesSetting();
void setWiderModulesSetting(bool on);

// The same for one printer: a printer's resolution decides whether its modules fall short, so
// the clerk chooses for each. A printer with no choice of its own follows the setting above.
bool widerModulesSetting(const QString &printer);
void setWiderModulesSetting(const QString &printer, bool on);
// Whether the clerk was offered the wider modules for that printer already: once per printer.
bool widerModulesOffered(const QString &printer);
void setWiderModulesOffered(const QString &printer);

// Where one printer prints label 1's corner and how it corrects the page's scale, found by
// printing the test page on it.
struct PrinterCalibration {
    double originX = 0;  // mm, as SheetGeometry::originX
    double originY = 0;
    double scaleX = 1.0;  // as SheetGeometry::scaleX
    double scaleY = 1.0;
    bool operator==(const PrinterCalibration &) const = default;
};

// The bounds every print position and scale stays in: the whole sheet of labels on an A4 page,
// and a correction of at most one percent either way.
inline constexpr double kMinPrintScale = 0.99;
inline constexpr double kMaxPrintScale = 1.01;
double boundedOriginX(double mm);
double boundedOriginY(double mm);

// The calibration kept for a print queue, by its name; none for a printer never calibrated (and
// for one whose entry is damaged or out of bounds), which then prints at the pattern's position.
std::optional<PrinterCalibration> printerCalibration(const QString &printer);
void setPrinterCalibration(const QString &printer, const PrinterCalibration &calibration);

// The printer last chosen for printing, whose calibration the window shows at start: the print
// system is not asked then, as a silent one would hold up the window.
QString lastPrinterSetting();
void setLastPrinterSetting(const QString &printer);

// What a printer prints with on a sheet whose pattern places it at the geometry's origin: its
// own position and scale where it has a calibration (the offset from the pattern's position to
// it), else the pattern's position as it is.
Calibration printerCalibrationFor(const QString &printer, const SheetGeometry &pattern);

}  // namespace shelflabels
