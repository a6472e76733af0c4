/*
 * Turns sheet geometry and calibration into print placement: offsets shift the origin, while
 * scales travel separately.
 */
#include "render/DrawOptions.h"

namespace shelflabels {

SheetGeometry placedGeometry(const SheetGeometry &origin, const DrawOptions &options)
{
    SheetGeometry g = origin;
    g.zoom = options.printing() ? 1.0 : options.zoom;
    if (options.printing()) {
        // Offsets count hundredths of an origin unit: 50 shifts by 0.5.
        g.originX += options.calibration.offsetX / 100.0;
        g.originY += options.calibration.offsetY / 100.0;
    }
    return g;
}

PageScale printedPageScale(const SheetGeometry &placed, const Calibration &calibration)
{
    // Calibration offsets aren't added here; the origin passes through unchanged.
    return PageScale{calibration.scaleX, calibration.scaleY, placed.originX, placed.originY};
}

}  // namespace shelflabels
