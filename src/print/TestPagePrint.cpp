#include "print/TestPage.h"

#include "print/PrintCommands.h"
#include "print/PrinterDialog.h"
#include "surface/DrawingSurface.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QPrinter>

bool printTestPage(const SheetGeometry &geometry, QPrinter &printer, PrinterDialog &dialog,
                   EntryView &view, const PrinterChosen &printerChosen)
{
    bool printed = false;
    if (choosePrinter(printer, dialog, printerChosen)) {
        const std::optional<QString> error = printOnePage(printer, [&](DrawingSurface &surface) {
            drawTestPage(surface, geometry, printer.resolution());
        });
        if (error)
            view.dialogs().showMessage(*error, kErrorTitle, MessageIcon::Critical);
        printed = !error;
    }
    view.moveFocusToJanBox();
    return printed;
}
