#pragma once
// Where each of the 30 labels lies on the sheet and how the zoom scales all drawing.

#include "surface/DrawingSurface.h"
#include "textio/Rounding.h"  // geometry rounds as every conversion does, half to even

#include <QString>
#include <QtGlobal>
#include <optional>

inline constexpr double kCellWidthMm = 57.0;
inline constexpr double kCellHeightMm = 25.3;
inline constexpr int kColumns = 3;
inline constexpr int kRows = 10;
inline constexpr int kLabelCount = kColumns * kRows;

inline const QString kZoomTo100 = QStringLiteral("倍率切替100%");
inline const QString kZoomTo50 = QStringLiteral("倍率切替50%");

struct SheetGeometry {
    double originX = 21.5;  // mm, top-left corner of label 1 at zoom 1
    double originY = 18.5;
    double zoom = 0.5;
    // Text of the zoom button; it names the zoom the next click selects and is the zoom state.
    QString zoomToggle = kZoomTo100;
    // A program setting, not the pattern's: printed symbols whose modules fall below 0.264 mm
    // get the smallest whole-pixel module above it where the wider symbol still fits its label.
    bool widerModules = false;
    // The printer's scale correction: printed lengths multiplied by these about label 1's
    // corner (1.005 where a printer prints half a percent short). Only paper is scaled.
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// The page scale a printed sheet or test page is drawn with: the geometry's correction about
// label 1's corner on paper.
PageScale printPageScale(const SheetGeometry &g);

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
