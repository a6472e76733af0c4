/*
 * Finds the labels whose cells reach past what a printer can print on and reports them before
 * paper is used. Each cell is placed in millimetres, stretched by the page scale and compared with
 * the printer's area. checkPrintableArea() turns the resulting numbers into problems and merges
 * them into a report that may already hold others.
 */
#include "print/PrintableArea.h"

#include <algorithm>

namespace shelflabels {

namespace {

// A cell edge on paper: the page scale moves every point away from label 1's corner.
double scaled(double at, double about, double scale) { return about + (at - about) * scale; }

}  // namespace

QList<int> labelsOutsidePrintableArea(const LabelSheet &sheet, const SheetGeometry &placed,
                                      const Calibration &calibration, const LabelSelection &labels,
                                      const PrintableArea &area)
{
    SheetGeometry printed = placed;
    // The area is in paper millimetres, so a zoom carried in by the geometry must not enter the
    // comparison.
    printed.zoom = 1.0;
    const PageScale scale = printedPageScale(printed, calibration);
    // A hundredth of a millimetre of tolerance: a cell that ends on the edge is inside.
    const QRectF inside = area.millimetres.adjusted(-0.01, -0.01, 0.01, 0.01);
    QList<int> outside;
    for (int n = 1; n <= kLabelCount; ++n) {
        // Label numbers start at 1 and the arrays at 0. A label without a product name is passed
        // over, since it does not print.
        if (!labels[std::size_t(n - 1)] || sheet.records[std::size_t(n - 1)].productName.isEmpty())
            continue;
        // With the corner at 20 mm and a scale of 1.01, an edge at 100 mm lands at 20 + 80 * 1.01
        // = 100.8 mm. Far labels move most, so a sheet that fits unscaled can still fail here.
        const double left = scaled(labelOriginX(printed, n), scale.aboutX, scale.x);
        const double top = scaled(labelOriginY(printed, n), scale.aboutY, scale.y);
        const double right = scaled(labelOriginX(printed, n) + kCellWidthMm, scale.aboutX, scale.x);
        const double bottom =
            scaled(labelOriginY(printed, n) + kCellHeightMm, scale.aboutY, scale.y);
        if (!inside.contains(QRectF(QPointF(left, top), QPointF(right, bottom))))
            outside.append(n);
    }
    return outside;
}

void checkPrintableArea(PreflightReport &report, const LabelSheet &sheet,
                        const SheetGeometry &placed, const Calibration &calibration,
                        const LabelSelection &labels, const PrintableArea &area)
{
    const QList<int> outside = labelsOutsidePrintableArea(sheet, placed, calibration, labels, area);
    if (outside.isEmpty())
        return;
    for (const int n : outside)
        report.problems.append(
            {n, PreflightCheck::OutsidePrintableArea,
             QStringLiteral("プリンター「%1」の印刷できる範囲（用紙の端の余白の内側）から"
                            "はみ出すため、はみ出した部分は印刷されません")
                 .arg(area.printer)});
    // The new problems were appended at the end. The stable sort moves them to their labels and
    // keeps a label's earlier problems ahead of this one.
    std::stable_sort(
        report.problems.begin(), report.problems.end(),
        [](const PreflightProblem &a, const PreflightProblem &b) { return a.label < b.label; });
}

}  // namespace shelflabels
