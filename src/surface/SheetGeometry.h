#pragma once
// Where each of the 30 labels lies on the sheet and how the zoom scales all drawing.

#include "textio/Rounding.h"  // geometry rounds as every conversion does, half to even

#include <QtGlobal>
#include <optional>

namespace shelflabels {

inline constexpr double kCellWidthMm = 57.0;
inline constexpr double kCellHeightMm = 25.3;
inline constexpr int kColumns = 3;
inline constexpr int kRows = 10;
inline constexpr int kLabelCount = kColumns * kRows;

// Where the labels lie on a surface: the sheet origin and the scale of the drawing. The
// document keeps the origin; a drawing places it at its own zoom (see render/DrawOptions.h).
struct SheetGeometry {
    double originX = 21.5;  // mm, top-left corner of label 1 at zoom 1
    double originY = 18.5;
    double zoom = 0.5;
};

int labelColumn(int labelNumber);  // 0..2, left to right
int labelRow(int labelNumber);     // 0..9, top to bottom
double labelOriginX(const SheetGeometry &g, int labelNumber);
double labelOriginY(const SheetGeometry &g, int labelNumber);
// A point (dx, dy) mm from the top-left corner of the label, in surface millimetres.
double labelPointX(const SheetGeometry &g, int labelNumber, double dx);
double labelPointY(const SheetGeometry &g, int labelNumber, double dy);
// The label whose cell holds a point given in surface millimetres (zoom applied), none for a
// point outside every cell. A cell holds its top and left edges, not its bottom and right
// ones: a point on the line two cells share belongs to one of them only.
std::optional<int> labelAt(const SheetGeometry &g, double x, double y);

}  // namespace shelflabels
