/*
 * Prints the calibration page on the printer picked in the dialog: the chosen queue selects the
 * calibration, and a callback draws the page at that printer's resolution.
 */
#include "print/TestPage.h"

#include "print/PrintCommands.h"
#include "print/PrintSettings.h"
#include "print/PrinterDialog.h"
#include "surface/DrawingSurface.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QPrinter>

namespace shelflabels {

bool printTestPage(const SheetGeometry &geometry, QPrinter &printer, PrinterDialog &dialog,
                   EntryView &view)
{
    bool printed = false;
    if (const std::optional<QString> queue = choosePrinter(printer, dialog)) {
        const Calibration calibration = printerCalibrationFor(*queue, geometry);
        const std::optional<QString> error = printOnePage(printer, [&](DrawingSurface &surface) {
            drawTestPage(surface, geometry, printer.resolution(), calibration);
        });
        if (error)
            view.dialogs().showMessage(*error, kErrorTitle, MessageIcon::Critical);
        printed = !error;
    }
    // Runs on all three paths: no printer chosen, a failed print and a page sent.
    view.moveFocusToJanBox();
    return printed;
}

}  // namespace shelflabels
