#include "surface/SheetGeometry.h"

#include <cmath>

namespace shelflabels {

int labelColumn(int labelNumber) { return (labelNumber - 1) % kColumns; }

int labelRow(int labelNumber) { return int(std::floor((labelNumber - 1) / double(kColumns))); }

double labelOriginX(const SheetGeometry &g, int labelNumber)
{
    return labelPointX(g, labelNumber, 0.0);
}

double labelOriginY(const SheetGeometry &g, int labelNumber)
{
    return labelPointY(g, labelNumber, 0.0);
}

double labelPointX(const SheetGeometry &g, int labelNumber, double dx)
{
    return g.zoom * (kCellWidthMm * labelColumn(labelNumber) + g.originX + dx);
}

double labelPointY(const SheetGeometry &g, int labelNumber, double dy)
{
    return g.zoom * (kCellHeightMm * labelRow(labelNumber) + g.originY + dy);
}

namespace {
// The cell, counted from 0, whose edges hold v along one axis; the edges are computed as the
// label origins are, so a point on a drawn line belongs to the cell that line starts.
std::optional<int> cellAlong(double v, double origin, double cellSize, int cells, double zoom)
{
    const auto edge = [&](int i) { return zoom * (cellSize * i + origin); };
    // A NaN fails both comparisons.
    if (!(v >= edge(0) && v < edge(cells)))
        return std::nullopt;
    int i = cells - 1;
    while (i > 0 && v < edge(i))
        --i;
    return i;
}
}  // namespace

std::optional<int> labelAt(const SheetGeometry &g, double x, double y)
{
    if (!(g.zoom > 0))
        return std::nullopt;
    const std::optional<int> column = cellAlong(x, g.originX, kCellWidthMm, kColumns, g.zoom);
    const std::optional<int> row = cellAlong(y, g.originY, kCellHeightMm, kRows, g.zoom);
    if (!column || !row)
        return std::nullopt;
    return *row * kColumns + *column + 1;
}

}  // namespace shelflabels
