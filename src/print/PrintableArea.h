#pragma once
// The check before printing that a printer's hardware margins leave every label whole: a label
// partly in the edge the printer cannot reach loses what falls there.

#include "print/LabelRange.h"
#include "print/Preflight.h"
#include "render/DrawOptions.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

#include <QRectF>
#include <QString>

namespace shelflabels {

// Where a printer can print, in millimetres of the surface it draws on (a printer's surface
// starts at the corner of this area, so it is (0, 0, width, height)); the printer's name for
// the message.
struct PrintableArea {
    QRectF millimetres;
    QString printer;
};

// The labels that will print (the selected ones with a product name) whose cell, placed as the
// geometry (placedGeometry's, for paper) says and scaled by the calibration about label 1's
// corner, does not lie wholly inside the area; ascending.
QList<int> labelsOutsidePrintableArea(const LabelSheet &sheet, const SheetGeometry &placed,
                                      const Calibration &calibration, const LabelSelection &labels,
                                      const PrintableArea &area);

// Adds a problem for each of those labels to the report, keeping it in label order.
void checkPrintableArea(PreflightReport &report, const LabelSheet &sheet,
                        const SheetGeometry &placed, const Calibration &calibration,
                        const LabelSelection &labels, const PrintableArea &area);

}  // namespace shelflabels
