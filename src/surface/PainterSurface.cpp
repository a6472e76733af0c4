#include "surface/PainterSurface.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPalette>
#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440.0;

double unitsPerInch(ScaleMode mode)
{
    switch (mode) {
    case ScaleMode::Twips:
        return kTwipsPerInch;
    case ScaleMode::Points:
        return 72.0;
    case ScaleMode::Inches:
        return 1.0;
    case ScaleMode::Millimetres:
        return 25.4;
    case ScaleMode::Centimetres:
        return 2.54;
    // A character cell is 120 twips wide and 240 high; the program never draws in it, so
    // the width is used for both axes.
    case ScaleMode::Characters:
        return kTwipsPerInch / 120.0;
    case ScaleMode::User:
    case ScaleMode::Pixels:
        break;
    }
    return 0.0;
}
}  // namespace

PainterSurface::PainterSurface(QPaintDevice *device, bool isPrinter)
    : m_device(device), m_isPrinter(isPrinter)
{
    m_font.setStyleStrategy(QFont::PreferAntialias);
}

PainterSurface::~PainterSurface() { finish(); }

bool PainterSurface::finish()
{
    bool ended = true;
    if (m_painter) {
        ended = m_painter->end();
        m_painter.reset();
    }
    return ended;
}

QPainter &PainterSurface::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_device);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *m_painter;
}

double PainterSurface::unitsPerPixelX() const
{
    const double perInch = unitsPerInch(m_scale);
    return perInch > 0 ? perInch / m_device->logicalDpiX() : 1.0;
}

double PainterSurface::unitsPerPixelY() const
{
    const double perInch = unitsPerInch(m_scale);
    return perInch > 0 ? perInch / m_device->logicalDpiY() : 1.0;
}

QColor PainterSurface::resolve(Colour colour) const
{
    if (colour == kButtonFaceColour)
        return QGuiApplication::palette().color(QPalette::Button);
    return toQColor(colour & 0x00FFFFFFu);
}

void PainterSurface::setScaleMillimetres() { m_scale = ScaleMode::Millimetres; }

void PainterSurface::setScaleMode(ScaleMode mode)
{
    // The position stays where it is on the device, as a change of unit implies.
    const double devX = toDeviceX(m_x), devY = toDeviceY(m_y);
    m_scale = mode;
    m_x = devX * unitsPerPixelX();
    m_y = devY * unitsPerPixelY();
}

void PainterSurface::clear()
{
    QPainter &p = painter();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Width and height are device pixels; on a picture with a device pixel ratio the painter
    // works in logical units, so divide to cover the whole picture.
    const double ratio = m_device->devicePixelRatioF();
    p.fillRect(QRectF(0, 0, m_device->width() / ratio, m_device->height() / ratio), Qt::white);
    p.restore();
    m_x = 0;
    m_y = 0;
}

void PainterSurface::printText(const QString &text)
{
    QPainter &p = painter();
    p.setFont(m_font);
    p.setPen(resolve(m_foreColour));
    const QFontMetricsF metrics(m_font, m_device);
    p.drawText(QPointF(toDeviceX(m_x), toDeviceY(m_y) + metrics.ascent()), text);
    m_x = 0;
    m_y += metrics.height() * unitsPerPixelY();
}

void PainterSurface::setFontName(const QString &face) { m_font.setFamily(face); }

void PainterSurface::setFontSize(double points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
}

void PainterSurface::setFontBold(bool on) { m_font.setBold(on); }
void PainterSurface::setFontItalic(bool on) { m_font.setItalic(on); }
void PainterSurface::setFontUnderline(bool on) { m_font.setUnderline(on); }

void PainterSurface::drawBox(double width, double height, Colour colour)
{
    QPainter &p = painter();
    QPen pen(resolve(colour));
    pen.setCosmetic(true);
    pen.setWidth(m_drawWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(toDeviceX(m_x), toDeviceY(m_y)),
                      QPointF(toDeviceX(m_x + width), toDeviceY(m_y + height))));
}

void PainterSurface::fillBox(double width, double height, Colour colour)
{
    painter().fillRect(QRectF(QPointF(toDeviceX(m_x), toDeviceY(m_y)),
                              QPointF(toDeviceX(m_x + width), toDeviceY(m_y + height))),
                       resolve(colour));
}

void PainterSurface::drawLine(double x, double y, double dx, double dy, Colour colour)
{
    QPainter &p = painter();
    QPen pen(resolve(colour));
    pen.setCosmetic(true);
    pen.setWidth(m_drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(QPointF(toDeviceX(x), toDeviceY(y)), QPointF(toDeviceX(x + dx), toDeviceY(y + dy)));
}

void PainterSurface::fillBoxAt(double x, double y, double width, double height, Colour colour)
{
    if (m_scale == ScaleMode::Pixels) {
        // Whole device pixels, both corner pixels included.
        const int left = int(std::floor(x)), top = int(std::floor(y));
        const int right = int(std::floor(x + width)), bottom = int(std::floor(y + height));
        painter().fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), resolve(colour));
        return;
    }
    painter().fillRect(QRectF(QPointF(toDeviceX(x), toDeviceY(y)),
                              QPointF(toDeviceX(x + width), toDeviceY(y + height))),
                       resolve(colour));
}

double PainterSurface::pixelSizeX() const { return kTwipsPerInch / m_device->logicalDpiX(); }
double PainterSurface::pixelSizeY() const { return kTwipsPerInch / m_device->logicalDpiY(); }
