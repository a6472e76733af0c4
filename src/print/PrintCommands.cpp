#include "print/PrintCommands.h"

#include "document/SheetDocument.h"
#include "print/Preflight.h"
#include "print/PrintQueue.h"
#include "print/PrintSettings.h"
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

namespace shelflabels {

namespace {

bool isPdf(const QPrinter &printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

QString queueName(const QPrinter &printer)
{
    return printer.printerName().isEmpty() ? QStringLiteral("（未設定）") : printer.printerName();
}

QString failureMessage(const QPrinter &printer)
{
    if (isPdf(printer))
        return QStringLiteral("PDF ファイル「%1」に書き込めませんでした。印刷できません。")
            .arg(printer.outputFileName());
    return QStringLiteral("プリンター「%1」で印刷できませんでした。").arg(queueName(printer));
}

// Asked once the surface has closed, because a job can end normally for the painter and still be
// in error or aborted for the printer.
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
    return printPages(printer, 1, [&draw](DrawingSurface &surface, int) { draw(surface); });
}

std::optional<QString>
printPages(QPrinter &printer, int pages,
           const std::function<void(DrawingSurface &surface, int page)> &draw)
{
    // A file has no unprintable edge: its page starts at the paper's corner, as the labels do.
    const bool toFile = isPdf(printer);
    printer.setFullPage(toFile);
    // Qt hands a job to a stopped queue or one that refuses jobs without a word, and waits
    // for a silent print system for as long as it keeps silent: asked first, with a time limit.
    if (!toFile)
        if (std::optional<QString> problem = queueProblem(queueName(printer)))
            return problem;
    // A file is written beside its target and takes its place only when it is whole, so that a
    // full disk never leaves a cut-off PDF where the previous one was.
    const QString target = printer.outputFileName();
    std::optional<PdfReplacement> replacement;
    if (toFile) {
        replacement.emplace(target);
        if (std::optional<QString> error = replacement->create())
            return error;
        // Qt's PDF engine opens its file by name; the descriptor's own name in /proc reaches
        // the file the replacement created even if a link took the temporary's name meanwhile.
        printer.setOutputFileName(
            QStringLiteral("/proc/self/fd/%1").arg(replacement->descriptor()));
    }
    bool drawn = true;
    bool ended = false;
    {
        PainterSurface surface(&printer, true);
        if (surface.begin()) {
            for (int page = 0; page < pages && drawn; ++page) {
                if (page > 0 && !printer.newPage()) {
                    drawn = false;
                    break;
                }
                surface.setScaleMillimetres();
                surface.setPageScale(PageScale{});
                try {
                    draw(surface, page);
                } catch (...) {
                    // What was drawn is still sent, as the user would want the labels that
                    // made it.
                    drawn = false;
                }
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
    if (!toFile)
        if (std::optional<QString> problem = submissionProblem(queueName(printer)))
            return problem;
    return std::nullopt;
}

PrintableArea printableArea(const QPrinter &printer)
{
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return PrintableArea{QRectF(0, 0, paint.width(), paint.height()), queueName(printer)};
}

std::optional<QString> chosenPrinter(const QPrinter &printer)
{
    if (isPdf(printer) || printer.printerName().isEmpty())
        return std::nullopt;
    return printer.printerName();
}

std::optional<QString> choosePrinter(QPrinter &printer, PrinterDialog &dialog)
{
    if (!dialog.setUpPrinter(printer))
        return std::nullopt;
    const QString queue = chosenPrinter(printer).value_or(QString());
    if (!queue.isEmpty())
        setLastPrinterSetting(queue);
    return queue;
}

PrintOutcome printPage(QPrinter &printer, const LabelSheet &sheet, const LayoutPattern &pattern,
                       const SheetGeometry &geometry, const DrawOptions &options)
{
    PrintOutcome outcome;
    const std::optional<QString> error = printOnePage(printer, [&](DrawingSurface &surface) {
        outcome.report = drawSheet(surface, sheet, pattern, geometry, options);
    });
    if (error) {
        outcome.result = PrintResult::Failed;
        outcome.error = *error;
        return outcome;
    }
    outcome.result = PrintResult::Printed;
    return outcome;
}

void markLabels(DrawingSurface &preview, const SheetGeometry &geometry, const QList<int> &labels)
{
    // Positions and sizes are millimetres times the zoom. At zoom 1 a cell of 57 x 25.3 mm gets a
    // frame of 55.4 x 23.7 mm, 0.8 mm inside each edge.
    preview.setScaleMillimetres();
    preview.setDrawWidth(3);
    preview.setFillTransparent();
    for (const int n : labels) {
        // Just inside the cell, so that the grey frame and the next cell's stay visible.
        const double inset = 0.8 * geometry.zoom;
        preview.setCurrentX(labelOriginX(geometry, n) + inset);
        preview.setCurrentY(labelOriginY(geometry, n) + inset);
        preview.drawBox(kCellWidthMm * geometry.zoom - 2 * inset,
                        kCellHeightMm * geometry.zoom - 2 * inset, kRed);
    }
    preview.setDrawWidth(1);
}

namespace {

// The name the printer's own settings are kept under; a PDF file is one printer of its own.
QString printerKeyOf(const QPrinter &printer)
{
    return isPdf(printer) ? QStringLiteral("PDF") : printer.printerName();
}

}  // namespace

PrintOutcome printSheet(SheetDocument &document, const SheetGeometry &geometry, QPrinter &printer,
                        PrinterDialog &dialog, EntryView &view, const LabelSelection &labels,
                        const LabelExtras *extras)
{
    const LabelSheet &sheet = document.sheet();
    const LayoutPattern &pattern = document.pattern();
    PrintOutcome outcome;
    bool cancelledAtList = false;
    if (const std::optional<QString> queue = choosePrinter(printer, dialog)) {
        const QString printerKey = printerKeyOf(printer);
        DrawOptions paper = printerOptions(widerModulesSetting(printerKey));
        paper.extras = extras;
        // The chosen printer's own position and scale, where it has them.
        paper.calibration = printerCalibrationFor(*queue, geometry);
        const LabelSheet printed = withOnlyLabels(sheet, labels);
        PreflightOptions checked{printer.resolution(), true, paper.widerModules};
        checked.extras = extras;
        PreflightReport report = preflightSheet(printed, pattern, geometry, labels, checked);
        if (!queue->isEmpty())
            checkPrintableArea(report, printed, placedGeometry(geometry, paper), paper.calibration,
                               labels, printableArea(printer));
        // Only what changes the print is a question: narrow modules of symbols that read back
        // print and scan, and a question at every print would teach Enter to cancel.
        const QList<PreflightProblem> changing = problemsThatChangePrint(report);
        const QString lighter = lighterFindingsLine(report);
        bool go = true;
        if (!changing.isEmpty()) {
            // Shown by the window as the document tells it, before the question opens.
            document.markChecked(report.labels());
            const PreflightChoice choice = dialog.confirmProblems(report, paper.widerModules);
            go = choice.print;
            cancelledAtList = !go;
            if (go && report.has(PreflightCheck::NarrowModules))
                setWiderModulesOffered(printerKey);
            if (go && choice.widerModules != paper.widerModules) {
                setWiderModulesSetting(printerKey, choice.widerModules);
                paper.widerModules = choice.widerModules;
            }
        }
        if (go) {
            outcome = printPage(printer, printed, pattern, geometry, paper);
            if (outcome.result == PrintResult::Failed)
                view.dialogs().showMessage(outcome.error, kErrorTitle, MessageIcon::Critical);
            else if (!lighter.isEmpty() && changing.isEmpty())
                offerWiderModules(document, view.dialogs(), printerKey, lighter);
        }
    }
    // A cancel at the list leaves its marks for the clerk to look at; any other end of the
    // command, the marks of an earlier one too, needs them no more.
    if (!cancelledAtList)
        document.markChecked({});
    view.moveFocusToJanBox();
    return outcome;
}

void offerWiderModules(SheetDocument &document, Dialogs &dialogs, const QString &printerKey,
                       const QString &lighter)
{
    document.tell(lighter);
    // After the sheet is out, and once for each printer: the print itself asked nothing.
    if (widerModulesOffered(printerKey))
        return;
    setWiderModulesOffered(printerKey);
    if (dialogs.askYesNo(
            lighter
                + QStringLiteral("\n\n次からこのプリンタでは常に太くする（0.264 mm 以上のモジュール"
                                 "幅で、ラベルに収まるとき）設定にしますか？"),
            QStringLiteral("印刷前の確認"), MessageIcon::Question, true))
        setWiderModulesSetting(printerKey, true);
}

}  // namespace shelflabels
