#include "surface/SheetGeometry.h"

#include <cmath>
#include <limits>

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

int roundHalfEven(double v)
{
    const double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (!(r >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (r > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(r);
}

qint16 roundHalfEven16(double v)
{
    const int r = roundHalfEven(v);
    if (r < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    if (r > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    return qint16(r);
}
