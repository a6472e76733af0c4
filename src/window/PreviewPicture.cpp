#include "window/PreviewPicture.h"

#include <QMouseEvent>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>

namespace shelflabels {

namespace {
constexpr int kScreenDotsPerMetre = 3780;  // 96 dpi: the picture's millimetres are the screen's
}

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A4 at the screen's 96 dpi, the page the entry window's first load sets, which then keeps
    // this picture's memory.
    setPageSize(QPageSize(QPageSize::A4).sizePixels(96), 1.0);
}

void PreviewPicture::setPageSize(const QSize &logicalSize, double devicePixelRatio)
{
    // A new picture starts white: whatever was waiting would have been drawn on the old one.
    m_waiting = nullptr;
    m_redraw.forget();
    m_surface.reset();
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(logicalSize.width() * ratio), int(logicalSize.height() * ratio));
    // The same page again (the window's first load) keeps its memory: only its colour starts
    // afresh.
    if (m_image.size() != pixels || m_image.devicePixelRatio() != ratio) {
        m_image = QImage(pixels, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(ratio);
        m_image.setDotsPerMeterX(kScreenDotsPerMetre);
        m_image.setDotsPerMeterY(kScreenDotsPerMetre);
    }
    m_image.fill(Qt::white);
    m_surface = std::make_unique<PainterSurface>(&m_image, false);
    setFixedSize(logicalSize);
    update();
}

PainterSurface &PreviewPicture::surface()
{
    drawWaiting();
    update();
    return *m_surface;
}

const QImage &PreviewPicture::image()
{
    drawWaiting();
    m_surface->finish();
    return m_image;
}

void PreviewPicture::redrawSheet(const LabelSheet &sheet, const LayoutPattern &pattern,
                                 const SheetGeometry &origin, const DrawOptions &options)
{
    ++m_redrawsAsked;
    m_waiting = [this, sheet, pattern, origin, options](PainterSurface &s) {
        m_redraw.draw(s, sheet, pattern, origin, options);
    };
    update();
}

void PreviewPicture::drawWholeLater(std::function<void(PainterSurface &)> draw)
{
    // What the sheet's redraw would draw over it is not on the picture: it starts afresh.
    m_redraw.forget();
    m_waiting = std::move(draw);
    update();
}

void PreviewPicture::drawWaiting()
{
    if (!m_waiting)
        return;
    const std::function<void(PainterSurface &)> draw = std::move(m_waiting);
    m_waiting = nullptr;
    draw(*m_surface);
}

void PreviewPicture::paintEvent(QPaintEvent *event)
{
    drawWaiting();
    m_surface->finish();
    QPainter painter(this);
    const QRect r = event->rect();
    const double ratio = m_image.devicePixelRatio();
    painter.drawImage(r, m_image,
                      QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio));
}

double PreviewPicture::pixelsPerMillimetre() const
{
    // The surface draws at the image's dots per inch, whatever its pixel ratio.
    return m_image.logicalDpiX() / 25.4;
}

void PreviewPicture::setPressHandler(std::function<void(double x, double y)> handler)
{
    m_pressHandler = std::move(handler);
}

void PreviewPicture::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressHandler) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    const double perMm = pixelsPerMillimetre();
    m_pressHandler(at.x() / perMm, at.y() / perMm);
    event->accept();
}

}  // namespace shelflabels
