#pragma once
// The print command of the entry window and the printer it keeps for the session.

#include "print/LabelRange.h"
#include "print/PrintableArea.h"
#include "render/SheetRenderer.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace shelflabels {

class Dialogs;
class EntryView;
class PrinterDialog;
class SheetDocument;

enum class PrintResult { Printed, Cancelled, Failed };

struct PrintOutcome {
    PrintResult result = PrintResult::Cancelled;
    SheetDrawReport report;  // what the page lacks; empty unless something was drawn
    QString error;           // Failed: the message the user is shown
};

// The printer the window keeps for the session, so that the printer and settings chosen in the
// dialog stay for the next print: high resolution (Qt's default is 96 dpi), A4 portrait.
std::unique_ptr<QPrinter> makeSessionPrinter();

// One page on the printer as it is set up, drawn by draw on the printer surface in millimetres:
// a PDF's from the paper's corner, a printer's from its printable area. A PDF is written beside
// its file and replaces it only once it is whole. The message for the user when it failed.
std::optional<QString> printOnePage(QPrinter &printer,
                                    const std::function<void(DrawingSurface &surface)> &draw);
// pages pages in one job, page k (0 on) drawn by draw as printOnePage draws its one; each page
// starts in millimetres without page scale. A print queue is asked first whether it takes the
// job (a stopped queue, one that refuses jobs and a silent print system each fail with their
// message, nothing sent) and afterwards whether it took it.
std::optional<QString>
printPages(QPrinter &printer, int pages,
           const std::function<void(DrawingSurface &surface, int page)> &draw);

// Where the printer as it is set up can print, in the millimetres its surface draws in.
PrintableArea printableArea(const QPrinter &printer);

// The print queue the printer is set up for; none for a PDF file.
std::optional<QString> chosenPrinter(const QPrinter &printer);

// The printer dialog; the queue chosen (empty for a file) is kept as the last printer, whose
// calibration the window shows. Nothing when the dialog was cancelled.
std::optional<QString> choosePrinter(QPrinter &printer, PrinterDialog &dialog);

// One page on the printer as it is set up, without asking: the sheet drawn for paper as the
// options say (zoom 1.0) at the printer's resolution, the page sent. A PDF's coordinates start
// at the paper's corner, a printer's at its printable area. A PDF is written beside its file and
// replaces it only once it is whole; a failure leaves the file that was there untouched.
PrintOutcome printPage(QPrinter &printer, const LabelSheet &sheet, const LayoutPattern &pattern,
                       const SheetGeometry &geometry,
                       const DrawOptions &options = printerOptions());

// The print command on the document's sheet and pattern: the printer dialog; the preflight of
// the labels chosen at the printer's resolution (on a print queue also the labels outside its
// printable area), and when it finds anything the list of problems, the labels concerned the
// document's check marks while it is open (the window shows them as the document says they
// changed), to print or cancel; the chosen labels on their cells, the others blank; then the
// focus into the JAN box. A cancel prints and changes nothing and leaves the marks; a print
// clears them. A failed job is reported in a message titled "エラー". The setting that widens
// narrow modules is the program's, as the list's dialog leaves it. The geometry is the
// preview's (origin and zoom); a printer with a calibration of its own prints at its own
// position and scale instead. extras: what the labels print beyond the six
// (catalog/PrintExtras.h), checked and drawn with them; none for the six alone.
PrintOutcome printSheet(SheetDocument &document, const SheetGeometry &geometry, QPrinter &printer,
                        PrinterDialog &dialog, EntryView &view,
                        const LabelSelection &labels = allLabels(),
                        const LabelExtras *extras = nullptr);

// What the check found that does not change the print, after a print: the document's notice,
// and for a printer not asked before, once, whether it should always widen the modules.
void offerWiderModules(SheetDocument &document, Dialogs &dialogs, const QString &printerKey,
                       const QString &lighter);

// Red frames around the cells of the labels a preflight found problems with, on the preview.
void markLabels(DrawingSurface &preview, const SheetGeometry &geometry, const QList<int> &labels);

}  // namespace shelflabels
