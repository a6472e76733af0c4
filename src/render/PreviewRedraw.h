#pragma once
// The preview's redraw that draws only what changed: the labels whose records differ from the
// ones last drawn, and whatever was drawn over the picture since (the current-label frame),
// clipped to where that ink lies, with every label whose ink reaches into it. The picture comes
// out as a whole redraw would leave it, pixel for pixel. A change of pattern or zoom, or a
// picture this did not draw, is redrawn whole.

#include "render/SheetRenderer.h"

#include <QList>
#include <QRect>
#include <QRegion>
#include <array>
#include <optional>

namespace shelflabels {

class PainterSurface;

class PreviewRedraw {
public:
    // Draws the sheet on the preview picture as drawSheet draws it with these options.
    void draw(PainterSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
              const SheetGeometry &origin, const DrawOptions &options);
    // The picture was replaced: the next draw is whole.
    void forget() { m_drawn.reset(); }

    // How many labels the last draw drew, and whether it was whole; for tests and benchmarks.
    int labelsDrawn() const { return m_labelsDrawn; }
    bool lastWasWhole() const { return m_lastWasWhole; }

private:
    // Where one label put its ink: rectangles whose union it is, and what bounds them.
    struct Ink {
        QList<QRect> rects;
        QRect bounds;
        void take(PainterSurface &surface);
        bool reaches(const QRegion &region) const;
    };
    struct Drawn {
        LabelSheet sheet;
        LayoutPattern pattern;
        SheetGeometry placed;
        DrawOptions options;
        std::array<Ink, kLabelCount> ink;  // of label n at n - 1
        // What options.extras pointed to: the caller may change it in place before the next
        // draw, which then compares what it holds.
        std::optional<LabelExtras> extras = std::nullopt;
    };
    static bool sameOptions(const DrawOptions &options, const Drawn &drawn);
    void drawWhole(PainterSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
                   const SheetGeometry &placed, const DrawOptions &options);

    std::optional<Drawn> m_drawn;
    int m_labelsDrawn = 0;
    bool m_lastWasWhole = false;
};

}  // namespace shelflabels
