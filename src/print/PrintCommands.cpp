#include "print/PrintCommands.h"

#include "print/PrinterDialog.h"

#include "surface/PainterSurface.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {

bool isPdf(const QPrinter &printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

QString failureMessage(const QPrinter &printer)
{
    if (isPdf(printer))
        return QStringLiteral("PDF ファイル「%1」に書き込めませんでした。印刷できません。")
            .arg(printer.outputFileName());
    const QString name =
        printer.printerName().isEmpty() ? QStringLiteral("（未設定）") : printer.printerName();
    return QStringLiteral("プリンター「%1」で印刷できませんでした。").arg(name);
}

bool jobFailed(const QPrinter &printer)
{
    return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted;
}

}  // namespace

std::unique_ptr<QPrinter> makeSessionPrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    return printer;
}

PrintOutcome printPage(QPrinter &printer, LabelSheet &sheet, const LayoutPattern &pattern,
                       SheetGeometry &geometry)
{
    const OutputMode modeBefore = sheet.outputMode;
    const double zoomBefore = geometry.zoom;
    PrintOutcome outcome;
    auto fail = [&] {
        sheet.outputMode = modeBefore;
        geometry.zoom = zoomBefore;
        outcome.result = PrintResult::Failed;
        outcome.error = failureMessage(printer);
        return outcome;
    };

    // A file has no unprintable edge: its page starts at the paper's corner, as the labels do.
    printer.setFullPage(isPdf(printer));
    PainterSurface surface(&printer, true);
    if (!surface.begin())
        return fail();

    sheet.outputMode = OutputMode::Printer;
    surface.setScaleMillimetres();
    bool drawn = true;
    try {
        outcome.report = drawSheet(surface, sheet, pattern, geometry);
    } catch (...) {
        // What was drawn is still sent, as the user would want the labels that made it.
        drawn = false;
    }
    surface.endDocument();
    if (!drawn || jobFailed(printer)
        || (isPdf(printer) && QFileInfo(printer.outputFileName()).size() <= 0))
        return fail();
    outcome.result = PrintResult::Printed;
    return outcome;
}

PrintOutcome printSheet(LabelSheet &sheet, const LayoutPattern &pattern, SheetGeometry &geometry,
                        QPrinter &printer, PrinterDialog &dialog, EntryView &view)
{
    PrintOutcome outcome;
    if (dialog.setUpPrinter(printer)) {
        outcome = printPage(printer, sheet, pattern, geometry);
        if (outcome.result == PrintResult::Failed)
            view.dialogs().showMessage(outcome.error, kErrorTitle, MessageIcon::Critical);
    }
    view.moveFocusToJanBox();
    return outcome;
}
