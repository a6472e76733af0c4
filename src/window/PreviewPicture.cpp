#include "window/PreviewPicture.h"

#include <QMouseEvent>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace shelflabels {

namespace {
constexpr int kScreenDotsPerMetre = 3780;  // 96 dpi: the picture's millimetres are the screen's
}

// One thread that draws what the picture has waiting, one drawing at a time. Qt keeps fonts
// for each thread: they stay with this one from one redraw to the next.
class PreviewPicture::DrawThread {
public:
    DrawThread() : m_thread([this] { run(); }) {}
    ~DrawThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    DrawThread(const DrawThread &) = delete;
    DrawThread &operator=(const DrawThread &) = delete;

    // Draws that on the thread; after wait(), as only one drawing is taken at a time.
    void start(std::function<void()> drawing)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_drawing = std::move(drawing);
        }
        m_wake.notify_one();
    }
    // Until what was started is drawn.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_drawn.wait(lock, [this] { return !m_drawing && !m_busy; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_drawing; });
            if (!m_drawing)
                return;
            const std::function<void()> drawing = std::move(m_drawing);
            m_drawing = nullptr;
            m_busy = true;
            lock.unlock();
            drawing();
            lock.lock();
            m_busy = false;
            m_drawn.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drawn;
    std::function<void()> m_drawing;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once the rest is made
};

PreviewPicture::PreviewPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A4 at the screen's 96 dpi, the page the entry window's first load sets, which then keeps
    // this picture's memory.
    setPageSize(QPageSize(QPageSize::A4).sizePixels(96), 1.0);
}

// The thread ends before the picture it draws on, and after the surface: the surface keeps
// texts shaped with the thread's fonts, which are the thread's to let go of.
PreviewPicture::~PreviewPicture()
{
    if (m_thread)
        m_thread->wait();
    m_surface.reset();
    m_thread.reset();
}

void PreviewPicture::setPageSize(const QSize &logicalSize, double devicePixelRatio)
{
    // A new picture starts white: whatever was waiting would have been drawn on the old one.
    if (m_thread)
        m_thread->wait();
    m_waiting.clear();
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
    // The surface draws at the image's dots per inch, whatever its pixel ratio.
    m_pixelsPerMillimetre = m_image.logicalDpiX() / 25.4;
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
    // Drawn later, perhaps on the thread: the redraw keeps its own copy of what the options
    // point to, which the caller may change meanwhile.
    std::optional<LabelExtras> extras;
    if (options.extras)
        extras = *options.extras;
    addCovering({.draw =
                     [this, sheet, pattern, origin, options,
                      extras = std::move(extras)](PainterSurface &s) {
                         DrawOptions drawn = options;
                         drawn.extras = extras ? &*extras : nullptr;
                         m_redraw.draw(s, sheet, pattern, origin, drawn);
                     },
                 .covered = true});
}

void PreviewPicture::drawWholeLater(std::function<void(PainterSurface &)> draw)
{
    // What the sheet's redraw would draw over it is not on the picture: it starts afresh.
    addCovering({.draw = std::move(draw), .covered = true, .forgetFirst = true});
}

void PreviewPicture::addCovering(Waiting waiting)
{
    // What waits to be covered was never seen: this one takes its place, and a whole drawing
    // it covers leaves the sheet's redraw to start afresh all the same.
    if (!m_waiting.empty() && m_waiting.back().covered) {
        waiting.forgetFirst = waiting.forgetFirst || m_waiting.back().forgetFirst;
        m_waiting.back() = std::move(waiting);
    } else {
        m_waiting.push_back(std::move(waiting));
    }
    askForThread();
    update();
}

void PreviewPicture::drawOver(std::function<void(DrawingSurface &)> draw)
{
    if (m_waiting.empty()) {
        draw(surface());
        return;
    }
    m_waiting.push_back({.draw = [draw = std::move(draw)](PainterSurface &s) { draw(s); }});
    update();
}

void PreviewPicture::draw(const std::vector<Waiting> &waiting)
{
    for (const Waiting &w : waiting) {
        if (w.forgetFirst)
            m_redraw.forget();
        w.draw(*m_surface);
    }
}

void PreviewPicture::drawWaiting()
{
    if (m_thread)
        m_thread->wait();
    if (m_waiting.empty())
        return;
    const std::vector<Waiting> waiting = std::move(m_waiting);
    m_waiting.clear();
    draw(waiting);
}

void PreviewPicture::askForThread()
{
    if (m_threadAsked)
        return;
    m_threadAsked = true;
    QMetaObject::invokeMethod(
        this, [this] { drawWaitingOnThread(); }, Qt::QueuedConnection);
}

void PreviewPicture::drawWaitingOnThread()
{
    m_threadAsked = false;
    if (m_waiting.empty())
        return;
    if (!m_thread)
        m_thread = std::make_unique<DrawThread>();
    m_thread->wait();
    // The painter is the thread's while it draws, and the picture's again once it is done.
    m_surface->finish();
    m_thread->start([this, waiting = std::move(m_waiting)] {
        draw(waiting);
        m_surface->finish();
    });
    m_waiting.clear();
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

double PreviewPicture::pixelsPerMillimetre() const { return m_pixelsPerMillimetre; }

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
