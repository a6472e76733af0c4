#pragma once
// The preview picture picDraw: a page-sized image that keeps its drawing. The widget only shows
// the image; nothing is drawn from the data in a paint event, so scrolling never redraws.
// A whole-sheet redraw may wait until the picture is next looked at (painted, read, or drawn on
// directly): a second one before then covers the first, which is then never drawn at all.

#include "render/PreviewRedraw.h"
#include "surface/PainterSurface.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace shelflabels {

class PreviewPicture : public QWidget {
public:
    explicit PreviewPicture(QWidget *parent = nullptr);

    // Makes a white picture of the given logical size, sharp at the screen's pixel ratio.
    void setPageSize(const QSize &logicalSize, double devicePixelRatio);
    // The drawing surface of the picture, with every waiting redraw drawn; using it schedules a
    // repaint of the widget.
    PainterSurface &surface();
    // The picture as drawn so far, waiting redraws included.
    const QImage &image();
    // The preview of the sheet as it is now, drawn when the picture is
    // next looked at; it takes the place of one still waiting, which nobody could have seen.
    // Only what differs from the picture is drawn then (see PreviewRedraw).
    void redrawSheet(const LabelSheet &sheet, const LayoutPattern &pattern,
                     const SheetGeometry &origin, const DrawOptions &options);
    // A drawing that covers the whole picture (the empty grid), drawn when the picture is next
    // looked at; a redraw of the sheet asked before then takes its place and draws whole.
    void drawWholeLater(std::function<void(PainterSurface &)> draw);
    const PreviewRedraw &lastRedraw() const { return m_redraw; }
    // How many redraws of the sheet were asked for so far (the window asks once a step).
    int redrawsAsked() const { return m_redrawsAsked; }

    // Logical pixels of the widget to a millimetre of its surface.
    double pixelsPerMillimetre() const;
    // Told where a left button press lands, in millimetres of the surface.
    void setPressHandler(std::function<void(double x, double y)> handler);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void drawWaiting();

    QImage m_image;
    std::unique_ptr<PainterSurface> m_surface;
    std::function<void(double, double)> m_pressHandler;
    std::function<void(PainterSurface &)> m_waiting;
    PreviewRedraw m_redraw;
    int m_redrawsAsked = 0;
};

}  // namespace shelflabels
