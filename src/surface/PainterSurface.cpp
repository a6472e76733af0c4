#include "surface/PainterSurface.h"

#include "surface/FontStandIns.h"
#include "surface/Units.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPalette>
#include <cmath>

namespace shelflabels {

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
        forgetPainterText();
        m_painterPaperFont = PaperFont::None;
    }
    return ended;
}

QPainter &PainterSurface::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_device);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        if (!m_pageScale.isIdentity())
            m_painter->setWorldTransform(m_pageTransform);
    }
    return *m_painter;
}

class PainterSurface::WholePixels {
public:
    explicit WholePixels(PainterSurface &surface) : m_surface(surface)
    {
        m_scaled = !surface.m_pageScale.isIdentity();
        if (m_scaled)
            surface.painter().setWorldTransform(QTransform());
    }
    ~WholePixels()
    {
        if (m_scaled && m_surface.m_painter)
            m_surface.m_painter->setWorldTransform(m_surface.m_pageTransform);
    }
    WholePixels(const WholePixels &) = delete;
    WholePixels &operator=(const WholePixels &) = delete;
    QRect placed(const QRect &box) const { return box.translated(m_surface.m_pixelShift); }

private:
    PainterSurface &m_surface;
    bool m_scaled = false;
};

void PainterSurface::setPageScale(const PageScale &scale)
{
    if (!(scale.x > 0) || !(scale.y > 0))
        return;
    // An unscaled page stays as it was, the painter untouched: paper without a correction is
    // drawn exactly as it always was.
    const bool wasScaled = !m_pageScale.isIdentity();
    m_pageScale = scale;
    if (scale.isIdentity() && !wasScaled)
        return;
    const double aboutX = scale.aboutX / 25.4 * m_device->logicalDpiX();
    const double aboutY = scale.aboutY / 25.4 * m_device->logicalDpiY();
    m_pageTransform =
        QTransform(scale.x, 0, 0, scale.y, aboutX * (1 - scale.x), aboutY * (1 - scale.y));
    // A bar's pixels are counted from the page's corner as if the scale were about it; moving
    // them by whole pixels puts them about the scale's point, within half a pixel.
    m_pixelShift = QPoint(int(std::nearbyint(aboutX * (1 - scale.x))),
                          int(std::nearbyint(aboutY * (1 - scale.y))));
    if (m_painter)
        m_painter->setWorldTransform(scale.isIdentity() ? QTransform() : m_pageTransform);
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
    // Width and height are device pixels; on a picture with a device pixel ratio the painter
    // works in logical units, so divide to cover the whole picture.
    const double ratio = m_device->devicePixelRatioF();
    const QRectF whole(0, 0, m_device->width() / ratio, m_device->height() / ratio);
    // The whole picture holds whatever ink was there before.
    m_ink.clear();
    if (inked(whole)) {
        QPainter &p = painter();
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(whole, Qt::white);
        p.restore();
    }
    m_x = 0;
    m_y = 0;
}

std::size_t PainterSurface::FontKeyHash::operator()(const FontKey &key) const noexcept
{
    return qHashMulti(0, key.family, key.points, key.style);
}

PainterSurface::FontCache &PainterSurface::fontCache()
{
    if (m_fontCache)
        return *m_fontCache;
    // A session that tries many sizes does not keep them all.
    constexpr std::size_t kMaxFonts = 256;
    if (m_fonts.size() >= kMaxFonts) {
        m_fonts.clear();
        forgetPainterText();
        m_shapedCount = 0;
        m_piecesCount = 0;
        m_drawnCount = 0;
        m_laidOutCount = 0;
    }
    const FontKey key{m_font.family(), m_font.pointSizeF(),
                      (m_font.bold() ? 1 : 0) + (m_font.italic() ? 2 : 0)
                          + (m_font.underline() ? 4 : 0) + m_font.stretch() * 8};
    const auto [found, added] = m_fonts.try_emplace(key);
    if (added) {
        // Paper takes the line from the first family alone, whose line a font of all the
        // families has, without loading the others.
        if (m_isPrinter)
            found->second.firstFamily = firstFamilyOnly(m_font);
        const QFontMetricsF metrics(m_isPrinter ? found->second.firstFamily : m_font, m_device);
        found->second.metrics = {metrics.ascent(), metrics.height()};
    }
    m_fontCache = &found->second;
    return *m_fontCache;
}

const PainterSurface::LineMetrics &PainterSurface::lineMetrics() { return fontCache().metrics; }

QString PainterSurface::visiblePart(const QString &text, const QFont &font, double left,
                                    double lineHeight)
{
    // Short texts are shaped whole at once; only long ones (a thousand characters read from a
    // file) are worth measuring piece by piece.
    constexpr qsizetype kPiece = 32;
    if (text.size() <= 2 * kPiece)
        return text;
    double pageRight = m_device->width() / m_device->devicePixelRatioF();
    // Under a page scale the texts are placed before it: the edge as they see it.
    if (!m_pageScale.isIdentity())
        pageRight = m_pageTransform.inverted().map(QPointF(pageRight, 0)).x();
    // Kept up to two line heights past the edge, so that nothing a glyph or its neighbours do
    // at the cut can reach the page.
    const double room = pageRight - left + 2 * lineHeight;
    if (room <= 0)
        return QString();
    // Where each piece ends and the advance up to there, measured once per text and font.
    FontCache *cache = &fontCache();
    auto found = cache->pieces.find(text);
    if (found == cache->pieces.end()) {
        if (m_piecesCount >= kMaxShapedTexts) {
            for (auto &[key, kept] : m_fonts)
                kept.pieces.clear();
            m_piecesCount = 0;
        }
        QList<std::pair<qsizetype, double>> pieces;
        const QFontMetricsF metrics(font, m_device);
        double advance = 0;
        for (qsizetype end = 0; end < text.size();) {
            qsizetype next = std::min(end + kPiece, text.size());
            // Never half of a character outside the BMP.
            if (next < text.size() && text.at(next).isLowSurrogate())
                ++next;
            advance += metrics.horizontalAdvance(text.mid(end, next - end));
            pieces.append({next, advance});
            end = next;
        }
        found = cache->pieces.insert(text, pieces);
        ++m_piecesCount;
    }
    const QList<std::pair<qsizetype, double>> &pieces = *found;
    for (qsizetype k = 0; k < pieces.size(); ++k)
        if (pieces.at(k).second > room) {
            // One more piece, for a measure of pieces that came out short of the text's own.
            const qsizetype end = k + 1 < pieces.size() ? pieces.at(k + 1).first : text.size();
            return end >= text.size() ? text : text.left(end);
        }
    return text;
}

const PainterSurface::ShapedText &PainterSurface::shaped(const QString &text)
{
    FontCache &cache = fontCache();
    auto found = cache.shaped.find(text);
    if (found == cache.shaped.end()) {
        if (m_shapedCount >= kMaxShapedTexts) {
            for (auto &[key, font] : m_fonts)
                font.shaped.clear();
            m_shapedCount = 0;
        }
        ShapedText s;
        s.text.setText(text);
        s.text.setTextFormat(Qt::PlainText);
        s.text.prepare(QTransform(), m_font);
        s.width = s.text.size().width();
        found = cache.shaped.insert(text, s);
        ++m_shapedCount;
    }
    return *found;
}

const QTextLayout *PainterSurface::laidOut(const QString &text)
{
    // A layout draws the same glyphs as drawText, with the same operators in a PDF, but lines
    // of its own: an underline once for the line where drawText draws one per script run, and
    // a line break or control character starts a line or a tab where drawText draws a glyph.
    // Those texts keep Qt's text drawing.
    if (m_font.underline() || m_font.strikeOut() || m_font.overline() || text.isEmpty())
        return nullptr;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return nullptr;
    }
    FontCache &cache = fontCache();
    auto found = cache.laidOut.find(text);
    if (found == cache.laidOut.end()) {
        // Most texts of a job print once (JANs, lots, prices): only one that comes again is
        // worth keeping.
        if (!cache.drawn.contains(text)) {
            if (m_drawnCount >= kMaxDrawnTexts) {
                for (auto &[key, font] : m_fonts)
                    font.drawn.clear();
                m_drawnCount = 0;
            }
            cache.drawn.insert(text);
            ++m_drawnCount;
            return nullptr;
        }
        if (m_laidOutCount >= kMaxLaidOutTexts) {
            for (auto &[key, font] : m_fonts)
                font.laidOut.clear();
            m_laidOutCount = 0;
        }
        QPainter &p = painter();
        auto layout = std::make_shared<QTextLayout>(text, p.font(), m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(p.layoutDirection());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(1e7);
        line.setPosition(QPointF());
        layout->endLayout();
        found = cache.laidOut.insert(text, layout);
        ++m_laidOutCount;
    }
    return found->get();
}

void PainterSurface::printText(const QString &text)
{
    const LineMetrics &metrics = lineMetrics();
    const QPointF topLeft(toDeviceX(m_x), toDeviceY(m_y));
    if (m_isPrinter) {
        // Paper keeps Qt's own text drawing: the PDF and the printer get exactly what they
        // always got. A long text is cut where the preview cuts it, past the page's edge: a
        // sheet of 10,000-character texts otherwise embedded every glyph of them.
        // The font and the pen are handed over only when they change: each font handed to the
        // painter is looked up again in Qt's font cache, under the lock the checks before
        // printing take on their thread, and every pen is written into the page again.
        // A text the first family draws whole is drawn with that family alone.
        // A text drawn before in this font is drawn from its kept layout: the same operators,
        // without shaping it and looking its font up again (a job's makers, names and specs
        // come again and again).
        FontCache &cache = fontCache();
        if (!cache.firstFace)
            cache.firstFace = QRawFont::fromFont(QFont(cache.firstFamily, m_device));
        const bool first = drawnByFirstFamily(*cache.firstFace, text);
        const QFont &font = first ? cache.firstFamily : m_font;
        QPainter &p = painter();
        const PaperFont wanted = first ? PaperFont::FirstFamily : PaperFont::All;
        if (m_painterPaperFont != wanted) {
            p.setFont(font);
            m_painterPaperFont = wanted;
        }
        if (m_painterTextColour != m_foreColour) {
            p.setPen(resolve(m_foreColour));
            m_painterTextColour = m_foreColour;
        }
        const QString visible = visiblePart(text, font, topLeft.x(), metrics.height);
        // Only a whole text of the first family is kept: the text decides its font only when it
        // is whole, and a layout does not draw glyphs of the fallback families as drawText does.
        const QTextLayout *layout =
            first && visible.size() == text.size() ? laidOut(visible) : nullptr;
        if (layout)
            layout->draw(&p, topLeft);
        else
            p.drawText(topLeft + QPointF(0, metrics.ascent), visible);
    } else {
        const ShapedText &s = shaped(visiblePart(text, m_font, topLeft.x(), metrics.height));
        // Glyphs may reach past their advance and above or below the line (italics, accents).
        const double margin = metrics.height / 2;
        if (inked(QRectF(topLeft.x() - margin, topLeft.y() - margin / 2, s.width + 2 * margin,
                         metrics.height + margin))) {
            QPainter &p = painter();
            // Set again only when it changed since a text set it: a sheet's texts are mostly
            // of one colour.
            if (m_painterFont != m_fontCache) {
                p.setFont(m_font);
                m_painterFont = m_fontCache;
            }
            if (m_painterTextColour != m_foreColour) {
                p.setPen(resolve(m_foreColour));
                m_painterTextColour = m_foreColour;
            }
            // On a picture with a pixel ratio Qt draws a prepared text's underline as far again
            // from the picture's top as the text: there the text is drawn as paper draws it.
            if (m_font.underline() && m_device->devicePixelRatioF() != 1.0)
                p.drawText(topLeft + QPointF(0, metrics.ascent), s.text.text());
            else
                p.drawStaticText(topLeft, s.text);
        }
    }
    m_x = 0;
    m_y += metrics.height * unitsPerPixelY();
}

// The renderer sets every attribute before every text, mostly to what it already is: only a
// change reaches the font, which the painter shares and which each change copies, and only a
// change makes the caches look the font up again. An attribute is taken as set only once it
// has been set, as the painter resolves one not yet set against its own font.
void PainterSurface::setFontName(const QString &face)
{
    if ((m_font.resolveMask() & QFont::FamiliesResolved) && m_face == face)
        return;
    m_face = face;
    setFontFace(m_font, face);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

void PainterSurface::setFontSize(double points)
{
    if (points <= 0
        || ((m_font.resolveMask() & QFont::SizeResolved) && m_font.pointSizeF() == points))
        return;
    m_font.setPointSizeF(points);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

void PainterSurface::setFontBold(bool on)
{
    if ((m_font.resolveMask() & QFont::WeightResolved) && m_font.bold() == on)
        return;
    m_font.setBold(on);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

void PainterSurface::setFontItalic(bool on)
{
    if ((m_font.resolveMask() & QFont::StyleResolved) && m_font.italic() == on)
        return;
    m_font.setItalic(on);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

void PainterSurface::setFontUnderline(bool on)
{
    if ((m_font.resolveMask() & QFont::UnderlineResolved) && m_font.underline() == on)
        return;
    m_font.setUnderline(on);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

void PainterSurface::setFontStretch(int percent)
{
    // 100 is the font as it is, which a font never asked for another width has: the font is
    // left as every drawing before had it.
    static const int asItIs = QFont().stretch();
    const int stretch = percent == 100 ? asItIs : percent;
    if (m_font.stretch() == stretch)
        return;
    m_font.setStretch(stretch);
    m_fontCache = nullptr;
    m_painterPaperFont = PaperFont::None;
}

bool PainterSurface::inked(const QRectF &deviceRect)
{
    // Only a picture is ever redrawn in part; paper goes out whole.
    if (m_isPrinter)
        return !m_measureOnly;
    // A pixel any part of which is touched belongs to the ink, and antialiasing reaches one
    // pixel further.
    const QRect touched = deviceRect.normalized().toAlignedRect().adjusted(-1, -1, 1, 1);
    // Bars and frames come in runs inside what is already there.
    if (m_ink.isEmpty() || !m_ink.constLast().contains(touched))
        m_ink.append(touched);
    // What the clip would cut away whole is not handed to the painter at all.
    return !m_measureOnly && (!m_clipped || m_clipBounds.intersects(touched));
}

QList<QRect> PainterSurface::takeInk()
{
    QList<QRect> ink;
    std::swap(ink, m_ink);
    return ink;
}

void PainterSurface::setClip(const QRegion &region)
{
    painter().setClipRegion(region);
    m_clipped = true;
    m_clipBounds = region.boundingRect();
}

void PainterSurface::clearClip()
{
    if (m_painter)
        m_painter->setClipping(false);
    m_clipped = false;
}

void PainterSurface::drawBox(double width, double height, Colour colour)
{
    const QRectF box(QPointF(toDeviceX(m_x), toDeviceY(m_y)),
                     QPointF(toDeviceX(m_x + width), toDeviceY(m_y + height)));
    if (!inked(box.normalized().adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth, m_drawWidth)))
        return;
    QPainter &p = painter();
    if (drawFrameAsRuns(box, colour))
        return;
    QPen pen(resolve(colour));
    pen.setCosmetic(true);
    pen.setWidth(m_drawWidth);
    p.setPen(pen);
    forgetPainterText();
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
}

bool PainterSurface::drawFrameAsRuns(const QRectF &box, Colour colour)
{
    // On a picture the painter's one-pixel pen sets, for an edge at a coordinate, the pixel that
    // coordinate falls in; filling those four runs gives the same pixels at a fraction of the
    // cost (the cell frames were a third of a whole preview redraw). Only where that is known to
    // hold: a frame wholly on the picture, at least two pixels each way, with no scaling; paper
    // keeps its drawn rectangles.
    if (m_isPrinter || m_drawWidth != 1 || m_device->devType() != QInternal::Image
        || m_device->devicePixelRatioF() != 1.0
        || m_painter->transform().type() != QTransform::TxNone)
        return false;
    const QRectF r = box.normalized();
    if (r.width() < 2 || r.height() < 2 || r.left() < 0 || r.top() < 0)
        return false;
    const int left = int(std::floor(r.left())), top = int(std::floor(r.top()));
    const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
    if (right >= m_device->width() || bottom >= m_device->height())
        return false;
    const QBrush &brush = fillBrush(colour);
    QPainter &p = *m_painter;
    p.fillRect(QRect(QPoint(left, top), QPoint(right, top)), brush);
    p.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), brush);
    p.fillRect(QRect(QPoint(left, top + 1), QPoint(left, bottom - 1)), brush);
    p.fillRect(QRect(QPoint(right, top + 1), QPoint(right, bottom - 1)), brush);
    return true;
}

void PainterSurface::fillBox(double width, double height, Colour colour)
{
    const QRectF box(QPointF(toDeviceX(m_x), toDeviceY(m_y)),
                     QPointF(toDeviceX(m_x + width), toDeviceY(m_y + height)));
    if (inked(box))
        painter().fillRect(box, fillBrush(colour));
}

const QBrush &PainterSurface::fillBrush(Colour colour)
{
    // The same brush object again spares the painter setting up its fill for every box: a
    // sheet's bars and frames come in long runs of one colour.
    if (!m_fillColour || *m_fillColour != colour) {
        m_fillBrush = QBrush(resolve(colour));
        m_fillColour = colour;
    }
    return m_fillBrush;
}

void PainterSurface::drawLine(double x, double y, double dx, double dy, Colour colour)
{
    const QPointF from(toDeviceX(x), toDeviceY(y)), to(toDeviceX(x + dx), toDeviceY(y + dy));
    if (!inked(QRectF(from, to).normalized().adjusted(-m_drawWidth, -m_drawWidth, m_drawWidth,
                                                      m_drawWidth)))
        return;
    QPainter &p = painter();
    QPen pen(resolve(colour));
    pen.setCosmetic(true);
    pen.setWidth(m_drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    forgetPainterText();
    p.drawLine(from, to);
}

void PainterSurface::fillBoxAt(double x, double y, double width, double height, Colour colour)
{
    if (m_scale == ScaleMode::Pixels) {
        // Whole device pixels, both corner pixels included.
        const int left = int(std::floor(x)), top = int(std::floor(y));
        const int right = int(std::floor(x + width)), bottom = int(std::floor(y + height));
        const QRect box(QPoint(left, top), QPoint(right, bottom));
        if (inked(QRectF(box))) {
            const WholePixels pixels(*this);
            painter().fillRect(pixels.placed(box), fillBrush(colour));
        }
        return;
    }
    const QRectF box(QPointF(toDeviceX(x), toDeviceY(y)),
                     QPointF(toDeviceX(x + width), toDeviceY(y + height)));
    if (inked(box))
        painter().fillRect(box, fillBrush(colour));
}

void PainterSurface::fillBoxesAt(std::span<const SurfaceBox> boxes, Colour colour)
{
    // A PDF or a printer writes the fill's colour and state again for every fillRect, which
    // for a sheet's bars was most of the page; with the brush set once they share it. Each
    // box stays a fill of its own: renderers snap a lone rectangle to whole pixels, and one
    // fill of many would come out with other edges. A picture fills boxes one by one as fast.
    if (m_scale != ScaleMode::Pixels || m_measureOnly || !m_isPrinter
        || painter().paintEngine()->type() == QPaintEngine::Raster) {
        DrawingSurface::fillBoxesAt(boxes, colour);
        return;
    }
    QPainter &p = painter();
    const WholePixels pixels(*this);
    p.setPen(Qt::NoPen);
    forgetPainterText();
    p.setBrush(fillBrush(colour));
    for (const SurfaceBox &b : boxes) {
        // The pixels fillBoxAt covers: both corner pixels included.
        const int left = int(std::floor(b.x)), top = int(std::floor(b.y));
        const int right = int(std::floor(b.x + b.width)), bottom = int(std::floor(b.y + b.height));
        p.drawRect(pixels.placed(QRect(QPoint(left, top), QPoint(right, bottom))));
    }
    p.setBrush(Qt::NoBrush);
}

// A scaled page's pixel is smaller or larger in the page's own millimetres, so that a symbol
// counts its whole pixels in the room the scale leaves it.
double PainterSurface::pixelSizeX() const
{
    return kTwipsPerInch / m_device->logicalDpiX() / m_pageScale.x;
}
double PainterSurface::pixelSizeY() const
{
    return kTwipsPerInch / m_device->logicalDpiY() / m_pageScale.y;
}

}  // namespace shelflabels
