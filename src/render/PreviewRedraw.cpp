#include "render/PreviewRedraw.h"

#include "surface/PainterSurface.h"

#include <QRegion>

namespace shelflabels {

namespace {

bool sameGeometry(const SheetGeometry &a, const SheetGeometry &b)
{
    return a.originX == b.originX && a.originY == b.originY && a.zoom == b.zoom;
}

QRegion regionOf(const QList<QRect> &rects)
{
    QRegion region;
    for (const QRect &r : rects)
        region += r;
    return region;
}

}  // namespace

bool PreviewRedraw::sameOptions(const DrawOptions &options, const Drawn &drawn)
{
    DrawOptions plain = options, drawnPlain = drawn.options;
    plain.extras = drawnPlain.extras = nullptr;
    if (!(plain == drawnPlain) || bool(options.extras) != bool(drawn.extras))
        return false;
    return !options.extras || *options.extras == *drawn.extras;
}

void PreviewRedraw::Ink::take(PainterSurface &surface)
{
    rects = surface.takeInk();
    bounds = QRect();
    for (const QRect &r : rects)
        bounds |= r;
}

bool PreviewRedraw::Ink::reaches(const QRegion &region) const
{
    if (!region.boundingRect().intersects(bounds))
        return false;
    for (const QRect &r : rects)
        if (region.intersects(r))
            return true;
    return false;
}

void PreviewRedraw::drawWhole(PainterSurface &surface, const LabelSheet &sheet,
                              const LayoutPattern &pattern, const SheetGeometry &placed,
                              const DrawOptions &options)
{
    m_drawn = Drawn{sheet, pattern, placed, options, {}};
    if (options.extras)
        m_drawn->extras = *options.extras;
    SheetDrawReport report;
    drawPreviewBackground(surface, placed);
    surface.takeInk();
    for (int n = 1; n <= kLabelCount; ++n) {
        drawSheetLabel(surface, sheet, pattern, placed, options, n, report);
        m_drawn->ink[std::size_t(n - 1)].take(surface);
    }
    m_labelsDrawn = kLabelCount;
    m_lastWasWhole = true;
}

void PreviewRedraw::draw(PainterSurface &surface, const LabelSheet &sheet,
                         const LayoutPattern &pattern, const SheetGeometry &origin,
                         const DrawOptions &options)
{
    const SheetGeometry geometry = placedGeometry(origin, options);
    // Ink since the last draw was put there by someone else: it goes under the redraw too.
    const QRegion foreign = regionOf(surface.takeInk());
    if (!m_drawn || !(pattern == m_drawn->pattern) || !sameGeometry(geometry, m_drawn->placed)
        || !sameOptions(options, *m_drawn)) {
        drawWhole(surface, sheet, pattern, geometry, options);
        return;
    }
    m_lastWasWhole = false;
    m_labelsDrawn = 0;

    // Where the changed labels had their ink and will have it: measured without painting, so
    // that the clip holds the new ink however far it reaches (a long price over its neighbour).
    QRegion region = foreign;
    SheetDrawReport report;
    beginSheet(surface);
    for (int n = 1; n <= kLabelCount; ++n) {
        Ink &ink = m_drawn->ink[std::size_t(n - 1)];
        if (record(sheet, n) == record(m_drawn->sheet, n))
            continue;
        region += regionOf(ink.rects);
        surface.setMeasureOnly(true);
        drawSheetLabel(surface, sheet, pattern, geometry, options, n, report);
        surface.setMeasureOnly(false);
        ink.take(surface);
        region += regionOf(ink.rects);
    }
    m_drawn->sheet = sheet;
    if (region.isEmpty())
        return;

    // Inside the region exactly what a whole redraw draws there, in its order: the background,
    // then every label whose ink reaches in. Outside it nothing changes.
    surface.setClip(region);
    drawPreviewBackground(surface, geometry);
    for (int n = 1; n <= kLabelCount; ++n) {
        if (!m_drawn->ink[std::size_t(n - 1)].reaches(region))
            continue;
        drawSheetLabel(surface, sheet, pattern, geometry, options, n, report);
        ++m_labelsDrawn;
    }
    surface.takeInk();
    surface.clearClip();
}

}  // namespace shelflabels
