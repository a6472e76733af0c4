#include "print/PrintCommands.h"

#include "print/PrinterDialog.h"

#include "render/PdfFile.h"
#include "surface/PainterSurface.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <optional>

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

std::optional<QString> printOnePage(QPrinter &printer,
                                    const std::function<void(DrawingSurface &surface)> &draw)
{
    // A file has no unprintable edge: its page starts at the paper's corner, as the labels do.
    const bool toFile = isPdf(printer);
    printer.setFullPage(toFile);
    // A file is written beside its target and takes its place only when it is whole, so that a
    // full disk never leaves a cut-off PDF where the previous one was.
    const QString target = printer.outputFileName();
    std::optional<PdfReplacement> replacement;
    if (toFile) {
        replacement.emplace(target);
        if (const std::optional<QString> error = replacement->create())
            return error;
        printer.setOutputFileName(replacement->temporaryPath());
    }
    bool drawn = true;
    bool ended = false;
    {
        PainterSurface surface(&printer, true);
        if (surface.begin()) {
            surface.setScaleMillimetres();
            try {
                draw(surface);
            } catch (...) {
                // What was drawn is still sent, as the user would want the labels that made it.
                drawn = false;
            }
            ended = surface.endDocument();
        }
    }
    if (toFile)
        printer.setOutputFileName(target);
    if (!ended || !drawn || jobFailed(printer))
        return failureMessage(printer);
    if (toFile)
        if (std::optional<QString> error = replacement->commit())
            return error;
    return std::nullopt;
}

PrintOutcome printPage(QPrinter &printer, LabelSheet &sheet, const LayoutPattern &pattern,
                       SheetGeometry &geometry)
{
    const OutputMode modeBefore = sheet.outputMode;
    const double zoomBefore = geometry.zoom;
    PrintOutcome outcome;
    const std::optional<QString> error = printOnePage(printer, [&](DrawingSurface &surface) {
        sheet.outputMode = OutputMode::Printer;
        outcome.report = drawSheet(surface, sheet, pattern, geometry);
    });
    if (error) {
        sheet.outputMode = modeBefore;
        geometry.zoom = zoomBefore;
        outcome.result = PrintResult::Failed;
        outcome.error = *error;
        return outcome;
    }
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
