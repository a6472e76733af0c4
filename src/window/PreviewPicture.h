#pragma once
// The preview picture picDraw: a page-sized image that keeps its drawing. The widget only shows
// the image; nothing is drawn from the data in a paint event, so scrolling never redraws.
// A whole-sheet redraw may wait until the picture is next looked at (painted, read, or drawn on
// directly): a second one before then covers the first, which is then never drawn at all. Once
// the program is back in its event loop, what waits is drawn on a thread of the picture's own,
// while the windows go on with their events, until the picture is next looked at; that look
// waits for the thread. The texts are shaped and drawn on that thread, with its fonts.

#include "render/PreviewRedraw.h"
#include "surface/PainterSurface.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace shelflabels {

class PreviewPicture : public QWidget {
public:
    explicit PreviewPicture(QWidget *parent = nullptr);
    ~PreviewPicture() override;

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
    // Draws over the picture (the current label's frame): after the redraw that waits, with
    // it, or at once when none waits.
    void drawOver(std::function<void(DrawingSurface &)> draw);
    const PreviewRedraw &lastRedraw()
    {
        drawWaiting();
        return m_redraw;
    }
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
    class DrawThread;
    // Draws what waits, here or by waiting for the thread.
    void drawWaiting();
    // Hands what waits to the thread, once the program is back in its event loop.
    void drawWaitingOnThread();
    void askForThread();

    QImage m_image;
    std::unique_ptr<PainterSurface> m_surface;
    std::function<void(double, double)> m_pressHandler;
    // One drawing that waits.
    struct Waiting {
        std::function<void(PainterSurface &)> draw;
        bool covered = false;  // a redraw or a whole drawing: one asked after it takes its place
        bool forgetFirst = false;  // a whole drawing: the sheet's redraw starts afresh after it
    };
    // Adds a redraw or a whole drawing: in the place of the last that waits when nothing is
    // drawn over that one.
    void addCovering(Waiting waiting);
    void draw(const std::vector<Waiting> &waiting);

    // What waits, in the order asked.
    std::vector<Waiting> m_waiting;
    std::unique_ptr<DrawThread> m_thread;
    bool m_threadAsked = false;
    double m_pixelsPerMillimetre = 0;  // of the image, read while the thread may draw on it
    PreviewRedraw m_redraw;
    int m_redrawsAsked = 0;
};

}  // namespace shelflabels
