#pragma once
// The one table of drawing units: how many of each scale's units make an inch, and the
// millimetre the bar positions are placed with.

#include "surface/DrawingSurface.h"

namespace shelflabels {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kTwipsPerMm = kTwipsPerInch / kMmPerInch;

// Units of a scale per inch, exact; 0 for pixels and user scales, which have no fixed size. A
// character cell is 120 twips wide and 240 high; nothing is drawn in it, so the width serves both
// axes.
constexpr double unitsPerInch(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::Twips:
        return kTwipsPerInch;
    case ScaleMode::Points:
        return kPointsPerInch;
    case ScaleMode::Inches:
        return 1.0;
    case ScaleMode::Millimetres:
        return kMmPerInch;
    case ScaleMode::Centimetres:
        return 2.54;
    case ScaleMode::Characters:
        return kTwipsPerInch / 120.0;
    case ScaleMode::User:
    case ScaleMode::Pixels:
        break;
    }
    return 0.0;
}

struct TwipsPerUnit {
    double x;
    double y;
};

// The size of one unit in twips as the bar drawing places bars on the printer's pixel grid. The
// specified drawing counts a millimetre as 56.7 twips (a centimetre as 567), not 1440 / 25.4:
// bar positions and widths are defined with that rounded figure, and only here; everything else
// uses the exact one above. A character cell counts 120 by 240. Pixels need no conversion; inches
// and user scales have no figure (zero), and the bars take the fractional path.
constexpr TwipsPerUnit barTwipsPerUnit(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::Twips:
        return {1, 1};
    case ScaleMode::Points:
        return {20, 20};
    case ScaleMode::Characters:
        return {120, 240};
    case ScaleMode::Centimetres:
        return {567, 567};
    case ScaleMode::Millimetres:
        return {56.7, 56.7};
    case ScaleMode::Pixels:
    case ScaleMode::Inches:
    case ScaleMode::User:
        break;
    }
    return {0, 0};
}

}  // namespace shelflabels
