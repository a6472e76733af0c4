#pragma once
// The preview picture picDraw: a page-sized image that keeps its drawing. The widget only shows
// the image; nothing is drawn from the data in a paint event, so scrolling never redraws.

#include "surface/PainterSurface.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class PreviewPicture : public QWidget {
public:
    explicit PreviewPicture(QWidget *parent = nullptr);

    // Makes a white picture of the given logical size, sharp at the screen's pixel ratio.
    void setPageSize(const QSize &logicalSize, double devicePixelRatio);
    // The drawing surface of the picture; using it schedules a repaint of the widget.
    PainterSurface &surface();
    // The picture as drawn so far.
    const QImage &image();

    // Logical pixels of the widget to a millimetre of its surface.
    double pixelsPerMillimetre() const;
    // Told where a left button press lands, in millimetres of the surface.
    void setPressHandler(std::function<void(double x, double y)> handler);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    std::unique_ptr<PainterSurface> m_surface;
    std::function<void(double, double)> m_pressHandler;
};
