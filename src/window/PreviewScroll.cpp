#include "window/PreviewScroll.h"

#include "window/PreviewPicture.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace shelflabels {

namespace {

// The scroll value that shows [start, end) in a view of the given size with the least movement;
// a span larger than the view shows its start.
int scrollToShow(int value, int view, int start, int end)
{
    if (start < value || end - start > view)
        return start;
    if (end > value + view)
        return end - view;
    return value;
}

}  // namespace

PreviewScroll::PreviewScroll(QFrame *frame, PreviewPicture *picture, QScrollBar *horizontal,
                             QScrollBar *vertical)
    : m_frame(frame), m_picture(picture), m_horizontal(horizontal), m_vertical(vertical)
{
    // Scrolling moves the picture inside its frame; the picture keeps its drawing. The picture
    // alone is captured: the bars may outlive this as the window is taken down.
    QObject::connect(m_vertical, &QScrollBar::valueChanged, m_picture,
                     [picture](int v) { picture->move(picture->x(), -v); });
    QObject::connect(m_horizontal, &QScrollBar::valueChanged, m_picture,
                     [picture](int v) { picture->move(-v, picture->y()); });
}

void PreviewScroll::showPage(const QPrinter *printer)
{
    // The print system is never asked here: a print server that does not answer would hold up
    // the window for as long as it keeps silent.
    QPageSize page(QPageSize::A4);
    if (printer && printer->pageLayout().pageSize().isValid())
        page = printer->pageLayout().pageSize();
    const QSize pixels = page.sizePixels(96);
    const QScreen *screen =
        m_frame->screen() ? m_frame->screen() : QGuiApplication::primaryScreen();
    m_picture->setPageSize(pixels, screen ? screen->devicePixelRatio() : 1.0);
    m_picture->move(0, 0);
    updateRanges();
}

void PreviewScroll::updateRanges()
{
    // Every part of the page can be reached whatever the size of the screen and the window.
    const int maxV = std::max(0, m_picture->height() - m_frame->height());
    const int maxH = std::max(0, m_picture->width() - m_frame->width());
    for (const auto &[bar, maximum, visible] : {std::tuple{m_vertical, maxV, m_frame->height()},
                                                std::tuple{m_horizontal, maxH, m_frame->width()}}) {
        bar->setRange(0, maximum);
        bar->setPageStep(std::max(1, visible));
        bar->setSingleStep(std::max(1, visible / 10));
    }
    m_picture->move(-m_horizontal->value(), -m_vertical->value());
}

void PreviewScroll::keepInView(const SheetGeometry &preview, qint16 label)
{
    if (m_labelInView == label && m_zoomInView == preview.zoom)
        return;
    const SheetGeometry &g = preview;
    m_labelInView = label;
    m_zoomInView = g.zoom;
    const double perMm = m_picture->pixelsPerMillimetre();
    // The blue frame is drawn centred on the cell's edges.
    const int margin = int(std::ceil(g.zoom * 5 / 2.0)) + 1;
    const int left = int(std::floor(labelOriginX(g, label) * perMm)) - margin;
    const int top = int(std::floor(labelOriginY(g, label) * perMm)) - margin;
    const int right = int(std::ceil(kCellWidthMm * g.zoom * perMm)) + left + 2 * margin;
    const int bottom = int(std::ceil(kCellHeightMm * g.zoom * perMm)) + top + 2 * margin;
    m_horizontal->setValue(scrollToShow(m_horizontal->value(), m_frame->width(), left, right));
    m_vertical->setValue(scrollToShow(m_vertical->value(), m_frame->height(), top, bottom));
}

}  // namespace shelflabels
