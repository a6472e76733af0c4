#include "render/DrawOptions.h"

SheetGeometry placedGeometry(const SheetGeometry &origin, const DrawOptions &options)
{
    SheetGeometry g = origin;
    g.zoom = options.printing() ? 1.0 : options.zoom;
    g.stretchX = 1.0;
    g.stretchY = 1.0;
    if (options.printing() && !options.calibration.isIdentity()) {
        const Calibration &c = options.calibration;
        g.stretchX = c.scaleX;
        g.stretchY = c.scaleY;
        // The offset is on paper, after the stretch: the origin moves by it unstretched.
        g.originX += c.offsetX / 100.0 / c.scaleX;
        g.originY += c.offsetY / 100.0 / c.scaleY;
    }
    return g;
}
