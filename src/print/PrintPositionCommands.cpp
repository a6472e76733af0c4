/*
 * Moves and rescales the place where labels land on the paper, and captions it. An empty printer
 * name means the position belongs to the document's pattern; any other name means that printer's
 * own calibration. Calibration changes work on a copy: it is read through printerPosition,
 * altered, stored with setPrinterCalibration and then announced through
 * document.printerCalibrated(), in that order. Input that is refused returns before anything is
 * stored.
 */
#include "print/PrintPositionCommands.h"

#include "document/SheetDocument.h"
#include "print/TestPage.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <cmath>

namespace shelflabels {

namespace {

QString mmText(double value)
{
    // Through whole hundredths, so that neither binary noise nor a negative zero shows.
    return QString::number(roundHalfEven(value * 100) / 100.0, 'g', 15);
}

// Gives a reference into the caller's calibration, so assigning to the result changes that copy;
// nothing is kept until the caller stores it.
double &along(PrinterCalibration &c, PrintAxis axis)
{
    return axis == PrintAxis::X ? c.originX : c.originY;
}

double boundOf(PrintAxis axis) { return axis == PrintAxis::X ? kMaxOriginXMm : kMaxOriginYMm; }

}  // namespace

QString calibratedPrinter() { return lastPrinterSetting(); }

PrinterCalibration printerPosition(const SheetGeometry &pattern, const QString &printer)
{
    // A printer without a calibration starts at the pattern's origin, unscaled. Since callers
    // store the whole struct, its first change on one axis also records the other axis and both
    // scales.
    return printerCalibration(printer).value_or(
        PrinterCalibration{pattern.originX, pattern.originY, 1.0, 1.0});
}

QString printPositionCaption(const SheetGeometry &pattern, const QString &printer)
{
    if (printer.isEmpty())
        return printOriginCaption(pattern);
    const PrinterCalibration c = printerPosition(pattern, printer);
    return QStringLiteral("印字位置 X %1 mm  Y %2 mm  (%3)")
        .arg(mmText(c.originX), mmText(c.originY), printer);
}

void stepPosition(SheetDocument &document, EntryView &view, const QString &printer, PrintAxis axis,
                  PrintStep step, double stepMm)
{
    if (printer.isEmpty()) {
        stepPrintPosition(document.pattern(), document.origin(), view, axis, step, stepMm);
        return;
    }
    PrinterCalibration c = printerPosition(document.origin(), printer);
    const double moved = along(c, axis) + (step == PrintStep::Plus ? stepMm : -stepMm);
    // The tolerance lets a step land on a limit its binary sum misses by noise. A step past a
    // limit is dropped whole, not shortened to fit.
    if (moved < -1e-9 || moved > boundOf(axis) + 1e-9)
        return;
    // Kept to the hundredth it is stored in, so that steps of 0.1 add up to what they show.
    along(c, axis) = roundHalfEven(moved * 100) / 100.0;
    setPrinterCalibration(printer, c);
    document.printerCalibrated();
    view.moveFocusToJanBox();
}

void typePosition(SheetDocument &document, EntryView &view, const QString &printer, PrintAxis axis,
                  const QString &text)
{
    bool ok = false;
    // NFKC folds full-width digits and points, so "１２．５" typed through a Japanese input method
    // reads as 12.5. Empty text fails the conversion.
    const double typed = text.normalized(QString::NormalizationForm_KC).trimmed().toDouble(&ok);
    const double bound = boundOf(axis);
    if (!ok || !std::isfinite(typed) || typed < 0 || typed > bound) {
        view.dialogs().showMessage(
            QStringLiteral("印字位置には 0 から %1 までの mm を入力してください"
                           "（ラベル用紙の全体が用紙に収まる位置です）。")
                .arg(mmText(bound)),
            kErrorTitle, MessageIcon::Exclamation);
        return;
    }
    // One decimal, as a ruler reads it.
    const double mm = roundHalfEven(typed * 10) / 10.0;
    if (printer.isEmpty()) {
        SheetGeometry &geometry = document.origin();
        LayoutPattern &pattern = document.pattern();
        double &origin = axis == PrintAxis::X ? geometry.originX : geometry.originY;
        QString &adjust = axis == PrintAxis::X ? pattern.adjustX : pattern.adjustY;
        // The adjustment moves by the same distance as the origin: at adjustment 0.5 and origin
        // 10, typing 12 gives 2.5. The old origin is needed here, so it is overwritten only
        // afterwards.
        adjust =
            adjustmentText(roundHalfEven((adjustmentValue(adjust) + mm - origin) * 100) / 100.0);
        origin = mm;
    } else {
        PrinterCalibration c = printerPosition(document.origin(), printer);
        along(c, axis) = mm;
        setPrinterCalibration(printer, c);
        document.printerCalibrated();
    }
    view.moveFocusToJanBox();
}

void correctPrintScale(SheetDocument &document, EntryView &view, const QString &printer)
{
    Dialogs &dialogs = view.dialogs();
    if (printer.isEmpty()) {
        dialogs.showMessage(QStringLiteral("補正はプリンターごとに記憶します。先に「テスト印刷」で"
                                           "プリンターを選んで印刷してください。"),
                            kErrorTitle, MessageIcon::Exclamation);
        return;
    }
    const std::optional<PrintedLengths> measured =
        dialogs.askPrintedLengths(printer, kHorizontalRulerMm, kVerticalRulerMm);
    if (!measured)
        return;
    PrinterCalibration c = printerPosition(document.origin(), printer);
    // The test page was printed with the scale the printer has now: the new one corrects what
    // is still off.
    const auto corrected = [](double scale, double printed, double length) {
        // Here printed is the ruler's nominal length and length the one measured on paper. At
        // scale 1.0, a 100 mm ruler measuring 99.5 gives about 1.005. A length of zero or less
        // yields 0.0, which the range check refuses.
        return length > 0 ? scale * printed / length : 0.0;
    };
    const double x = corrected(c.scaleX, kHorizontalRulerMm, measured->horizontal);
    const double y = corrected(c.scaleY, kVerticalRulerMm, measured->vertical);
    const auto within = [](double s) {
        return s >= kMinPrintScale - 1e-9 && s <= kMaxPrintScale + 1e-9;
    };
    // Both axes must pass before either is assigned, so one bad measurement leaves the stored
    // calibration as it was.
    if (!within(x) || !within(y)) {
        dialogs.showMessage(
            QStringLiteral("横 %1 mm、縦 %2 mm からは 99.0〜101.0 % を超える補正になります。"
                           "定規の長さを測り直してください。")
                .arg(measured->horizontal, 0, 'f', 1)
                .arg(measured->vertical, 0, 'f', 1),
            kErrorTitle, MessageIcon::Exclamation);
        return;
    }
    c.scaleX = x;
    c.scaleY = y;
    setPrinterCalibration(printer, c);
    document.printerCalibrated();
    view.moveFocusToJanBox();
}

}  // namespace shelflabels
