#include "print/Preflight.h"

#include "barcode/Barcode.h"
#include "render/SheetRenderer.h"
#include "surface/FontStandIns.h"
#include "surface/PainterSurface.h"
#include "surface/Units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QSysInfo>
#include <QTextLayout>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <memory>

namespace shelflabels {

namespace {

// Measurements are in device pixels; a hundredth of a millimetre is far below one of them.
constexpr double kToleranceMm = 0.01;
// Modules between the first and the last bar of a symbol, guards included.
constexpr int kEan13BarModules = 95;
constexpr int kEan8BarModules = 67;
constexpr Colour kWhite = 0x00FFFFFFu;

double pixelsToMm(double pixels, int dpi) { return pixels * kMmPerInch / dpi; }

QString mmText(double mm) { return QString::number(std::round(mm * 10) / 10, 'f', 1); }

// A picture of nothing at the printer's resolution, for metrics at that resolution.
QImage referenceAt(int dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QString elementName(LabelElement element)
{
    switch (element) {
    case LabelElement::Jan:
        return QStringLiteral("JAN の数字");
    case LabelElement::Barcode:
        return QStringLiteral("バーコード");
    case LabelElement::Maker:
        return QStringLiteral("メーカー");
    case LabelElement::ProductName:
        return QStringLiteral("品名");
    case LabelElement::Spec:
        return QStringLiteral("規格");
    case LabelElement::Lot:
        return QStringLiteral("ロット");
    case LabelElement::Price:
        return QStringLiteral("売価");
    case LabelElement::Yen:
        return QStringLiteral("円");
    }
    return {};
}

struct DrawnText {
    QFont font;
    QString text;
    QPointF topLeft;  // mm on the page
};

struct DrawnBox {
    QRectF mm;
    Colour colour = kBlack;
    // Drawn as the bar drawing draws, box by box at a corner; the renderer's other boxes (a
    // border, the line through a struck price) are drawn from the current position.
    bool bar = true;
};

// A printer surface that draws nothing and keeps what the renderer asked for, in millimetres
// of the page, so that what is checked is what prints.
class MeasuringSurface : public DrawingSurface {
public:
    explicit MeasuringSurface(int dpi) : m_dpi(dpi)
    {
        m_font.setStyleStrategy(QFont::PreferAntialias);
    }

    QList<DrawnText> texts;
    QList<DrawnBox> boxes;

    void setScaleMillimetres() override { setScaleMode(ScaleMode::Millimetres); }
    ScaleMode scaleMode() const override { return m_scale; }
    void setScaleMode(ScaleMode mode) override
    {
        const double x = toMm(m_x), y = toMm(m_y);
        m_scale = mode;
        m_x = x * unitsPerMm();
        m_y = y * unitsPerMm();
    }
    void clear() override { m_x = m_y = 0; }
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void printText(const QString &text) override
    {
        texts.append({m_font, text, QPointF(toMm(m_x), toMm(m_y))});
        m_x = 0;
    }
    void setFontName(const QString &face) override { setFontFace(m_font, face); }
    void setFontSize(double points) override
    {
        if (points > 0)
            m_font.setPointSizeF(points);
    }
    void setFontBold(bool on) override { m_font.setBold(on); }
    void setFontItalic(bool on) override { m_font.setItalic(on); }
    void setFontUnderline(bool on) override { m_font.setUnderline(on); }
    void setFontStretch(int percent) override
    {
        static const int asItIs = QFont().stretch();
        m_font.setStretch(percent == 100 ? asItIs : percent);
    }
    void setForeColor(Colour) override {}
    void setFillTransparent() override {}
    void setDrawWidth(int) override {}
    void drawBox(double, double, Colour) override {}
    void fillBox(double width, double height, Colour colour) override
    {
        boxes.append({QRectF(toMm(m_x), toMm(m_y), toMm(width), toMm(height)), colour, false});
    }
    void drawLine(double, double, double, double, Colour) override {}
    void fillBoxAt(double x, double y, double width, double height, Colour colour) override
    {
        if (m_scale == ScaleMode::Pixels) {
            // Whole pixels, both corners included, as the printer surface fills them.
            const double left = std::floor(x), top = std::floor(y);
            const double right = std::floor(x + width) + 1, bottom = std::floor(y + height) + 1;
            boxes.append(
                {QRectF(QPointF(toMm(left), toMm(top)), QPointF(toMm(right), toMm(bottom))),
                 colour});
            return;
        }
        boxes.append({QRectF(toMm(x), toMm(y), toMm(width), toMm(height)), colour});
    }
    bool isPrinter() const override { return true; }
    double pixelSizeX() const override { return kTwipsPerInch / m_dpi; }
    double pixelSizeY() const override { return kTwipsPerInch / m_dpi; }

private:
    double unitsPerMm() const
    {
        if (m_scale == ScaleMode::Pixels)
            return m_dpi / kMmPerInch;
        if (m_scale == ScaleMode::Millimetres || m_scale == ScaleMode::User)
            return 1.0;
        return unitsPerInch(m_scale) / kMmPerInch;
    }
    double toMm(double units) const { return units / unitsPerMm(); }

    int m_dpi;
    ScaleMode m_scale = ScaleMode::Pixels;
    double m_x = 0, m_y = 0;
    QFont m_font;
};

// The label alone on the sheet, for the printer. Built up rather than emptied from a copy of the
// sheet, once per label: every element of it is drawn on its own, and its symbol read back.
LabelSheet onlyThisLabel(const LabelSheet &sheet, int n)
{
    LabelSheet alone;
    alone.current = sheet.current;
    alone.title = sheet.title;
    record(alone, n) = record(sheet, n);
    return alone;
}

// The pattern with every element but one hidden and the border off, so that what the renderer
// draws is that element's alone.
LayoutPattern onlyElement(const LayoutPattern &pattern, LabelElement element)
{
    LayoutPattern only = pattern;
    for (int i = 0; i < kElementCount; ++i)
        if (LabelElement(i) != element)
            only.style(LabelElement(i)).shown = kHiddenText;
    only.borderOn = kBorderOffText;
    return only;
}

// What the renderer draws of one element of one label.
struct DrawnElement {
    QList<DrawnText> texts;
    QList<DrawnBox> boxes;
    SheetDrawReport report;
};

DrawnElement drawElement(const LabelSheet &alone, const LayoutPattern &only,
                         const SheetGeometry &geometry, const DrawOptions &paper, int dpi)
{
    MeasuringSurface surface(dpi);
    surface.setScaleMillimetres();
    DrawnElement drawn;
    drawn.report = drawSheet(surface, alone, only, geometry, paper);
    drawn.texts = std::move(surface.texts);
    drawn.boxes = std::move(surface.boxes);
    return drawn;
}

QRectF unite(const QList<DrawnBox> &boxes, bool barsOnly)
{
    QRectF all;
    for (const DrawnBox &box : boxes)
        if (box.bar && (!barsOnly || box.colour != kWhite))
            all = all.isNull() ? box.mm : all.united(box.mm);
    return all;
}

// How far a box stands out of the label, side by side, or empty when it stays inside.
QString overhang(const QRectF &box, const QRectF &label)
{
    QStringList sides;
    const auto side = [&](double by, const char *name) {
        if (by > kToleranceMm)
            sides.append(QStringLiteral("%1に %2 mm").arg(QString::fromUtf8(name), mmText(by)));
    };
    side(label.left() - box.left(), "左");
    side(box.right() - label.right(), "右");
    side(label.top() - box.top(), "上");
    side(box.bottom() - label.bottom(), "下");
    return sides.join(QStringLiteral("、"));
}

bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.adjusted(kToleranceMm, kToleranceMm, -kToleranceMm, -kToleranceMm).intersects(b);
}

QString completeJan(const QString &jan)
{
    QString digits = jan;
    qint16 check = 0;
    janCheckDigit(digits, check);
    return digits + QChar(u'0' + check);
}

// Where scan lines cross the bars, as fractions of their height from the top, the middle first:
// a symbol reads when one of them reads it, as a scanner reads it along any line that misses a
// blot. A clean symbol needs only the first.
constexpr double kScanLines[] = {0.5, 0.375, 0.625, 0.25, 0.75, 0.125, 0.875};
// The resolution at and below which a text over the bars is decided on the page's pixels.
constexpr int kPixelGridDpi = 300;
// Rows at every 1/32 of the bars' height, tried after those.
constexpr int kFurtherScanLines = 32;

// Antialiasing and hinting reach a little past a text's measured box.
constexpr double kInkMarginMm = 1.0;

bool inkReaches(const QRectF &ink, const QRectF &area)
{
    return ink.adjusted(-kInkMarginMm, -kInkMarginMm, kInkMarginMm, kInkMarginMm).intersects(area);
}

// Where the ink of an element's text may reach the symbol's rows, in mm on the page.
struct InkNearBars {
    LabelElement element;
    QRectF ink;
};

// Pictures of one pixel row at the printer's resolution and the printer surface drawing on
// each, kept for all the symbols of a sheet: a painter set up on a new picture for every symbol
// cost as much as a tenth of the whole check. The symbols' rows differ in width by a pixel or
// two with the labels' places on the pixel grid, so a few are kept, by width.
class RowPictures {
public:
    explicit RowPictures(int dpi) : m_dpi(dpi) {}

    // A picture width pixels wide, cleared to white, and the surface that draws on it.
    std::pair<PainterSurface &, const QImage &> clean(int width)
    {
        auto found = m_rows.find(width);
        if (found == m_rows.end()) {
            if (m_rows.size() >= 8)
                m_rows.clear();
            found = m_rows.try_emplace(width).first;
            Row &row = found->second;
            const QImage reference = referenceAt(m_dpi);
            row.image = QImage(width, 1, QImage::Format_RGB32);
            row.image.setDotsPerMeterX(reference.dotsPerMeterX());
            row.image.setDotsPerMeterY(reference.dotsPerMeterY());
            row.surface = std::make_unique<PainterSurface>(&row.image, true);
        }
        Row &row = found->second;
        row.surface->clear();
        return {*row.surface, row.image};
    }

private:
    struct Row {
        QImage image;
        std::unique_ptr<PainterSurface> surface;  // drawing on image, which stays put in the map
    };
    int m_dpi;
    std::map<int, Row> m_rows;
};

// Resolution at which two texts whose boxes meet are drawn to see whether their glyphs do: a
// small price's box takes in the spaces around its digits and a neighbour's tail, the glyphs
// seldom. At 200 dpi a stroke of a 6 pt text still shows and the price's glyphs stay small
// enough for Qt's glyph cache; at 300 dpi they were drawn as outlines, and the check of a sheet
// whose specs and lots touch its prices took twice as long.
constexpr int kOverlapDpi = 200;

// Pictures at kOverlapDpi that texts are drawn alone into to see where their glyphs lie, each
// kept with a painter that has the text's font: a painter begun on a new picture for every
// text, and the font handed to it (which Qt looks up again in its font cache, under the lock
// the drawing of the pages takes too), cost about as much as drawing the text. A picture is
// larger than asked for at times; only its top-left corner of the size asked for is cleared
// and read, and what a text draws there does not depend on the picture's size.
class TextPictures {
public:
    struct Picture {
        QFont font;
        int slot = 0;
        QImage image;
        std::unique_ptr<QPainter> painter;  // drawing on image, which stays put in the list
        double ascent = 0;                  // of the font at kOverlapDpi
    };

    // A picture for texts in font at least width × height, the top-left width × height
    // cleared, its painter set to draw the text in black. The two texts of a pair are drawn
    // into pictures of two slots, 0 and 1, as their fonts may be the same.
    Picture &clean(const QFont &font, int slot, int width, int height)
    {
        auto found = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const Picture &p) {
            return p.slot == slot && p.font == font;
        });
        if (found != m_pictures.end()
            && (found->image.width() < width || found->image.height() < height)) {
            width = std::max(width, found->image.width());
            height = std::max(height, found->image.height());
            m_pictures.erase(found);
            found = m_pictures.end();
        }
        if (found == m_pictures.end()) {
            // Only pictures of the same slot go: the other text of the pair is in the other.
            if (std::count_if(m_pictures.cbegin(), m_pictures.cend(),
                              [slot](const Picture &p) { return p.slot == slot; })
                >= kMaxPicturesPerSlot)
                m_pictures.remove_if([slot](const Picture &p) { return p.slot == slot; });
            Picture &p = m_pictures.emplace_back();
            p.font = font;
            p.slot = slot;
            p.image = QImage(width, height, QImage::Format_Alpha8);
            const int dotsPerMetre = int(std::lround(kOverlapDpi / 0.0254));
            p.image.setDotsPerMeterX(dotsPerMetre);
            p.image.setDotsPerMeterY(dotsPerMetre);
            p.image.fill(0);
            p.painter = std::make_unique<QPainter>(&p.image);
            p.painter->setFont(font);
            p.painter->setPen(Qt::black);
            p.ascent = QFontMetricsF(font, &p.image).ascent();
            return p;
        }
        QPainter &painter = *found->painter;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width, height), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return *found;
    }

private:
    static constexpr std::ptrdiff_t kMaxPicturesPerSlot = 32;
    std::list<Picture> m_pictures;
};

// The symbol of a label drawn at the printer's resolution with the rest of the label, read back
// one pixel row at a time between left and right (mm on the page). Each row is drawn on its own:
// the renderer's drawing outside a one-row picture is clipped away, so a row costs a fraction of
// the whole symbol. Of the label's texts only those whose ink may reach the row are drawn with
// it (nearBars holds all that may reach the bars): no other can change a pixel of it, and each
// costs its shaping again.
QString decodeDrawnSymbol(RowPictures &rows, const LabelSheet &alone, const LayoutPattern &pattern,
                          const QList<InkNearBars> &nearBars, const SheetGeometry &geometry,
                          const DrawOptions &paper, double left, double right, const QRectF &bars,
                          int dpi)
{
    const double pixelsPerMm = dpi / kMmPerInch;
    // On the page's own pixel grid, so that every bar gets the pixels it gets on paper.
    const double firstColumn = std::floor(left * pixelsPerMm);
    const int width = int(std::ceil(right * pixelsPerMm) - firstColumn);
    if (width <= 0 || bars.height() <= 0)
        return {};
    // The usual lines first; a symbol none of them reads is tried along further rows, down to
    // every few pixels, as a scanner finds a clean line past a blot before calling it
    // unreadable. Each pixel row once.
    QList<double> lines(std::cbegin(kScanLines), std::cend(kScanLines));
    for (int k = 1; k < kFurtherScanLines; ++k)
        lines.append(double(k) / kFurtherScanLines);
    QSet<qint64> tried;
    for (const double line : lines) {
        const double pageRow = std::floor((bars.top() + line * bars.height()) * pixelsPerMm);
        if (tried.contains(qint64(pageRow)))
            continue;
        tried.insert(qint64(pageRow));
        const QRectF rowMm(firstColumn / pixelsPerMm, pageRow / pixelsPerMm, width / pixelsPerMm,
                           1 / pixelsPerMm);
        LayoutPattern drawn = pattern;
        for (int i = 0; i < kElementCount; ++i) {
            const auto element = LabelElement(i);
            if (element == LabelElement::Barcode)
                continue;
            const bool reachesRow =
                std::any_of(nearBars.cbegin(), nearBars.cend(), [&](const InkNearBars &near) {
                    return near.element == element && inkReaches(near.ink, rowMm);
                });
            if (!reachesRow)
                drawn.style(element).shown = kHiddenText;
        }
        const auto [surface, row] = rows.clean(width);
        // The whole label as it prints, moved so that the row starts at the picture's corner.
        SheetGeometry g = geometry;
        g.originX -= firstColumn / pixelsPerMm;
        g.originY -= pageRow / pixelsPerMm;
        surface.setScaleMillimetres();
        drawSheet(surface, alone, drawn, g, paper);
        QString read = decodeEanRow(row, 0);
        if (!read.isEmpty())
            return read;
    }
    return {};
}

// Millimetres on the page between which a symbol and its quiet zones are read back.
struct DecodeSpan {
    double left;
    double right;
};

// Where a text's ink lies in printer pixels, relative to the line's start on the baseline, and
// the font's ascent: all that the text's place on the page does not change.
struct TextInk {
    QRectF pixels;
    double ascent = 0;
};

TextInk inkOfText(const QFontMetricsF &metrics, bool underline, const QString &text)
{
    // Blank glyphs count in Qt's tight box as if they were ink, so the blanks at either end are
    // measured as advance only.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).isSpace())
        ++first;
    while (last > first && text.at(last - 1).isSpace())
        --last;
    QRectF ink;
    if (first < last)
        ink = metrics.tightBoundingRect(text.mid(first, last - first))
                  .translated(metrics.horizontalAdvance(text.left(first)), 0);
    if (underline && !text.isEmpty()) {
        const QRectF line(0, metrics.underlinePos(), metrics.horizontalAdvance(text),
                          metrics.lineWidth());
        ink = ink.isEmpty() ? line : ink.united(line);
    }
    if (ink.isEmpty())
        return {};
    return {ink, metrics.ascent()};
}

QRectF placeInk(const TextInk &ink, QPointF topLeft, int dpi)
{
    if (ink.pixels.isEmpty())
        return {};
    // The printer surface puts the top of the line at the position, the baseline one ascent
    // below it.
    const double x = topLeft.x() * dpi / kMmPerInch;
    const double y = topLeft.y() * dpi / kMmPerInch + ink.ascent;
    return QRectF(pixelsToMm(x + ink.pixels.left(), dpi), pixelsToMm(y + ink.pixels.top(), dpi),
                  pixelsToMm(ink.pixels.width(), dpi), pixelsToMm(ink.pixels.height(), dpi));
}

// One font as the surface set it, built once at the printer's resolution for all the texts of
// a check: each new font object makes Qt look its engine up again under its font lock, which
// the drawing of the pages takes too. What a text measures in it does not depend on where the
// text stands, so it is kept by the whole text for the other labels of the sheet.
struct MeasuredFont {
    MeasuredFont(const QFont &set, const QImage &reference)
        : given(set), font(set, &reference), metrics(font, &reference)
    {
    }

    QFont given;
    QFont font;
    QFontMetricsF metrics;
    std::optional<QRawFont> raw;
    QHash<QString, TextInk> inks;
    QHash<QString, QString> undrawable;
};

QString undrawableIn(const QFont &font, const QRawFont &raw, const QString &text);

// Bounds on what a memo keeps: a job's pattern has a handful of fonts, and a text measured
// takes about a hundred bytes with its hash entry. Texts that come again (makers, names, specs)
// are a few hundred per font; JANs, lots and prices seldom come again and only fill a font's
// table until it is emptied: with 8,192 a job of 1,000 sheets peaked 6.6 MiB higher than one
// sheet, with 1,024 under 2 MiB.
constexpr std::size_t kMaxKeptFonts = 64;
constexpr qsizetype kMaxKeptTexts = 1024;

}  // namespace

struct PreflightMemo::Kept {
    explicit Kept(int resolution) : dpi(resolution), rows(resolution) {}

    int dpi;
    // A handful per sheet, one per element style at most; kept by node so that they stay put.
    std::list<MeasuredFont> fonts;
    // The character maps, one per face: the map is the face's at every size, and each raw font
    // is a font engine of its own, built with the system's font configuration.
    QList<std::pair<QFont, QRawFont>> faces;
    RowPictures rows;
    TextPictures pictures;
};

PreflightMemo::PreflightMemo() = default;
PreflightMemo::~PreflightMemo() = default;

PreflightMemo::Kept &PreflightMemo::at(int dpi)
{
    if (!m_kept || m_kept->dpi != dpi)
        m_kept = std::make_unique<Kept>(dpi);
    return *m_kept;
}

namespace {

// What one label inks on the page: its cell, its symbol with the quiet zones, its texts.
struct NamedInk {
    QString name;
    QRectF ink;
    DrawnText drawn;
};

// The text drawn alone into a picture of area (mm on the page) at kOverlapDpi, as the printer
// surface draws it: the picture's top-left area.
const QImage &textPicture(TextPictures &pictures, int slot, const DrawnText &t, const QRectF &area,
                          int width, int height)
{
    const double pixelsPerMm = kOverlapDpi / kMmPerInch;
    TextPictures::Picture &picture = pictures.clean(t.font, slot, width, height);
    picture.painter->drawText(QPointF((t.topLeft.x() - area.left()) * pixelsPerMm,
                                      (t.topLeft.y() - area.top()) * pixelsPerMm + picture.ascent),
                              t.text);
    return picture.image;
}

// Whether two texts put ink on one spot: their boxes meet and, drawn where they print, some
// pixel holds more than a trace of both.
bool glyphsTouch(TextPictures &pictures, const NamedInk &a, const NamedInk &b)
{
    if (!overlaps(a.ink, b.ink))
        return false;
    const QRectF area = a.ink.intersected(b.ink);
    const double pixelsPerMm = kOverlapDpi / kMmPerInch;
    const int width = std::max(1, int(std::ceil(area.width() * pixelsPerMm)));
    const int height = std::max(1, int(std::ceil(area.height() * pixelsPerMm)));
    const QImage &first = textPicture(pictures, 0, a.drawn, area, width, height);
    const QImage &second = textPicture(pictures, 1, b.drawn, area, width, height);
    constexpr int kInkLevel = 96;  // of 255: antialiased edges touching do not count
    for (int y = 0; y < height; ++y) {
        const uchar *p = first.constScanLine(y);
        const uchar *q = second.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (p[x] >= kInkLevel && q[x] >= kInkLevel)
                return true;
    }
    return false;
}
struct LabelInk {
    bool checked = false;
    QRectF cell;
    QRectF bars;
    QRectF quiet;
    QList<NamedInk> texts;
};

// Ink of one label that reaches into another label's cell over the other's symbol or texts (a
// large price running into the label below), reported on the label it lands on. Labels are
// drawn alone for every other check, so nothing else sees it.
void checkNeighbourInk(TextPictures &pictures, const std::array<LabelInk, kLabelCount> &inks,
                       PreflightReport &report)
{
    for (int a = 1; a <= kLabelCount; ++a) {
        const LabelInk &from = inks[std::size_t(a - 1)];
        if (!from.checked)
            continue;
        for (int b = 1; b <= kLabelCount; ++b) {
            const LabelInk &onto = inks[std::size_t(b - 1)];
            if (b == a || !onto.checked)
                continue;
            for (const NamedInk &t : from.texts) {
                if (!overlaps(t.ink, onto.cell))
                    continue;
                QStringList hit;
                const QRectF symbol = onto.quiet.isNull() ? onto.bars : onto.quiet;
                if (!symbol.isNull() && overlaps(t.ink, symbol))
                    hit.append(QStringLiteral("バーコード"));
                for (const NamedInk &own : onto.texts)
                    if (!hit.contains(own.name) && glyphsTouch(pictures, t, own))
                        hit.append(own.name);
                if (!hit.isEmpty())
                    report.problems.append(
                        {b, PreflightCheck::NeighbourInk,
                         QStringLiteral("ラベル%1の%2がこのラベルの%3に重なって印刷されます")
                             .arg(a)
                             .arg(t.name, hit.join(QStringLiteral("、")))});
            }
        }
    }
}

struct LabelChecker {
    const LabelSheet &sheet;
    const LayoutPattern &pattern;
    SheetGeometry geometry;  // at zoom 1, as printing draws
    const PreflightOptions &options;
    PreflightReport &report;
    // The printer's resolution as a device, for the fonts the characters are looked up in.
    const QImage reference = referenceAt(options.dpi);
    // Every label is drawn as paper gets it, with the symbols as the setting widens them.
    const DrawOptions paper = [this] {
        DrawOptions o = printerOptions(options.widerModules);
        o.extras = options.extras;
        return o;
    }();
    // The same for every label: the pattern without its border and the shown texts in the
    // order a label draws them.
    const LayoutPattern withoutBorder = [this] {
        LayoutPattern p = pattern;
        p.borderOn = kBorderOffText;
        return p;
    }();
    const QList<LabelElement> shownTexts = [this] {
        QList<LabelElement> shown = labelTextOrder();
        shown.removeIf([this](LabelElement e) { return !isShown(pattern, e); });
        return shown;
    }();
    // The fonts and pictures of the sheets before, or this sheet's own.
    std::unique_ptr<PreflightMemo> ownMemo =
        options.memo ? nullptr : std::make_unique<PreflightMemo>();
    PreflightMemo::Kept &kept = (options.memo ? options.memo : ownMemo.get())->at(options.dpi);
    std::list<MeasuredFont> &fonts = kept.fonts;
    RowPictures &rows = kept.rows;

    void add(int n, PreflightCheck check, const QString &text)
    {
        report.problems.append({n, check, text});
    }

    MeasuredFont &measured(const QFont &font)
    {
        // Equal fonts ask for the same in every attribute, the five the surface sets among them.
        for (MeasuredFont &m : fonts)
            if (m.given == font)
                return m;
        if (fonts.size() >= kMaxKeptFonts)
            fonts.clear();
        return fonts.emplace_back(font, reference);
    }

    // The raw font of the face font is drawn in, for its character map.
    QRawFont rawFace(const QFont &font)
    {
        QFont face = font;
        face.setPointSizeF(12);
        face.setUnderline(false);
        for (const auto &[known, raw] : kept.faces)
            if (known == face)
                return raw;
        if (kept.faces.size() >= qsizetype(kMaxKeptFonts))
            kept.faces.clear();
        return kept.faces.emplaceBack(face, QRawFont::fromFont(font)).second;
    }

    // The text in the font paper draws it in: the first of its families alone when that family
    // draws it whole, as the printer surface does, so that the checks load no other family.
    DrawnText asPrinted(const DrawnText &t)
    {
        if (t.font.families().size() <= 1)
            return t;
        const QFont first = firstFamilyOnly(t.font);
        if (!drawnByFirstFamily(rawFace(QFont(first, &reference)), t.text))
            return t;
        return {first, t.text, t.topLeft};
    }

    // What each checked label inks, for the check of its neighbours' ink.
    std::array<LabelInk, kLabelCount> inks{};

    void check(int n)
    {
        if (const std::optional<LabelExtras> sale = saleExtras(n)) {
            // A product in its sale period prints with the sale pattern: it is checked as a
            // sheet of that pattern would be.
            PreflightOptions saleOptions = options;
            saleOptions.extras = &*sale;
            saleOptions.memo = options.memo ? options.memo : ownMemo.get();
            LabelChecker checker{sheet, options.extras->sale->layout, geometry, saleOptions,
                                 report};
            checker.check(n);
            inks[std::size_t(n - 1)] = checker.inks[std::size_t(n - 1)];
            return;
        }
        const LabelRecord &r = record(sheet, n);
        if (r.productName.isEmpty()) {
            if (isLostWithoutName(r))
                add(n, PreflightCheck::NotPrinted,
                    QStringLiteral("品名がないため、このラベルは何も印刷されません"));
            return;
        }
        const QRectF label(labelOriginX(geometry, n), labelOriginY(geometry, n), kCellWidthMm,
                           kCellHeightMm);
        const LabelSheet alone = onlyThisLabel(sheet, n);

        // The label drawn once as it prints, without its border: the bars are its only boxes.
        const DrawnElement whole = drawElement(alone, withoutBorder, geometry, paper, options.dpi);
        if (whole.report.cutToFit.contains(n))
            add(n, PreflightCheck::TextCut,
                QStringLiteral("文字がラベルの枠に収まらないため、縮小しても途中で切れて"
                               "「…」で印刷されます"));
        QRectF bars, quiet;
        std::optional<DecodeSpan> decode;
        if (isShown(pattern, LabelElement::Barcode))
            decode = checkBarcode(n, r, whole, label, bars, quiet);

        // Each element's text, taken from the whole label in the order the renderer draws
        // them. Every text element sets its own font, so a text is drawn there as it is drawn
        // alone; only a renderer that left out a text would make them differ, and then each
        // is drawn alone.
        std::array<QList<DrawnText>, kElementCount> texts;
        // The price elements' texts come after the six.
        const QStringList priceNames = priceTextNames(withoutBorder, options.extras, n);
        QList<DrawnText> priceTexts;
        if (whole.texts.size() == shownTexts.size() + priceNames.size()) {
            for (qsizetype k = 0; k < shownTexts.size(); ++k)
                texts[std::size_t(shownTexts.at(k))].append(whole.texts.at(k));
            priceTexts = whole.texts.mid(shownTexts.size());
        } else {
            for (const LabelElement element : shownTexts)
                texts[std::size_t(element)] =
                    drawElement(alone, onlyElement(pattern, element), geometry, paper, options.dpi)
                        .texts.mid(0, 1);
        }
        // The texts whose ink can reach the bars' rows, the only ones read back with them.
        QList<InkNearBars> nearBars;
        LabelInk &labelInk = inks[std::size_t(n - 1)];
        labelInk = LabelInk{true, label, bars, quiet, {}};
        for (int i = 0; i < kElementCount; ++i) {
            const auto element = LabelElement(i);
            for (const DrawnText &drawn : texts[std::size_t(i)]) {
                const DrawnText t = asPrinted(drawn);
                const QRectF ink = checkText(n, element, t, label, bars, quiet);
                if (!ink.isNull())
                    labelInk.texts.append({elementName(element), ink, t});
                if (!ink.isNull() && !bars.isNull()
                    && inkReaches(ink, quiet.isNull() ? bars : quiet.united(bars)))
                    nearBars.append({element, ink});
            }
        }
        for (qsizetype k = 0; k < priceTexts.size(); ++k) {
            const DrawnText t = asPrinted(priceTexts.at(k));
            const QRectF ink = checkNamedText(n, priceNames.at(k), t, label, bars, quiet);
            if (!ink.isNull())
                labelInk.texts.append({priceNames.at(k), ink, t});
        }
        checkTextsOverTexts(n, labelInk);
        if (decode)
            checkDecoding(n, r, alone, nearBars, *decode, bars);
        // In the order of the checks within each label.
        const auto from = std::find_if(report.problems.begin(), report.problems.end(),
                                       [n](const PreflightProblem &p) { return p.label == n; });
        std::stable_sort(
            from, report.problems.end(),
            [](const PreflightProblem &a, const PreflightProblem &b) { return a.check < b.check; });
    }

    // Where the text's ink lies on the page, null for text that leaves none.
    QRectF checkText(int n, LabelElement element, const DrawnText &t, const QRectF &label,
                     const QRectF &bars, const QRectF &quiet)
    {
        return checkNamedText(n, elementName(element), t, label, bars, quiet, element);
    }

    // At 300 dpi and below a pixel is a twelfth of a millimetre or more, and the measured ink
    // and a raster of the page disagreed by a pixel or two either way about a text just above
    // the bars. There it is decided on the page's own pixels: the element drawn alone as the
    // printer draws it, over the pixels of the bars, which lie on whole pixels.
    bool inkOverBars(int n, const QRectF &ink, const QRectF &bars,
                     std::optional<LabelElement> element)
    {
        if (options.dpi > kPixelGridDpi || !element)
            return overlaps(ink, bars);
        const double pixel = kMmPerInch / options.dpi;
        if (!ink.intersects(bars.adjusted(-2 * pixel, -2 * pixel, 2 * pixel, 2 * pixel)))
            return false;
        const double perMm = options.dpi / kMmPerInch;
        const int left = int(std::nearbyint(bars.left() * perMm));
        const int top = int(std::nearbyint(bars.top() * perMm));
        const int width = int(std::nearbyint(bars.right() * perMm)) - left;
        const int height = int(std::nearbyint(bars.bottom() * perMm)) - top;
        if (width <= 0 || height <= 0)
            return overlaps(ink, bars);
        QImage picture(width, height, QImage::Format_RGB32);
        picture.setDotsPerMeterX(reference.dotsPerMeterX());
        picture.setDotsPerMeterY(reference.dotsPerMeterY());
        {
            PainterSurface surface(&picture, true);
            surface.clear();
            surface.setScaleMillimetres();
            SheetGeometry g = geometry;
            g.originX -= left / perMm;
            g.originY -= top / perMm;
            drawSheet(surface, onlyThisLabel(sheet, n), onlyElement(pattern, *element), g, paper);
        }
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < width; ++x)
                if (qGray(line[x]) < 128)
                    return true;
        }
        return false;
    }

    QRectF checkNamedText(int n, const QString &name, const DrawnText &t, const QRectF &label,
                          const QRectF &bars, const QRectF &quiet,
                          std::optional<LabelElement> element = std::nullopt)
    {
        MeasuredFont &font = measured(t.font);
        // At the printer's resolution, so that the font's maps are read from the very font
        // the measuring and the reading back use, not from one more at the screen's.
        auto missing = font.undrawable.constFind(t.text);
        if (missing == font.undrawable.cend()) {
            if (font.undrawable.size() >= kMaxKeptTexts)
                font.undrawable.clear();
            if (!font.raw)
                font.raw = rawFace(font.font);
            missing = font.undrawable.insert(t.text, undrawableIn(font.font, *font.raw, t.text));
        }
        if (!missing->isEmpty())
            add(n, PreflightCheck::UndrawableCharacters,
                QStringLiteral(
                    "%1の「%2」はフォント「%3」で印刷できない文字です（四角で印刷されます）")
                    .arg(name, shownCharacters(*missing), t.font.family()));
        auto measure = font.inks.constFind(t.text);
        if (measure == font.inks.cend()) {
            if (font.inks.size() >= kMaxKeptTexts)
                font.inks.clear();
            measure =
                font.inks.insert(t.text, inkOfText(font.metrics, font.font.underline(), t.text));
        }
        const QRectF ink = placeInk(*measure, t.topLeft, options.dpi);
        if (ink.isNull())
            return {};
        const QString out = overhang(ink, label);
        if (!out.isEmpty())
            add(n, PreflightCheck::OffLabel,
                QStringLiteral("%1がラベルからはみ出します（%2）").arg(name, out));
        if (!bars.isNull() && inkOverBars(n, ink, bars, element))
            add(n, PreflightCheck::InQuietZone,
                QStringLiteral("%1がバーコードに重なります").arg(name));
        else if (!quiet.isNull() && overlaps(ink, quiet))
            add(n, PreflightCheck::InQuietZone,
                QStringLiteral("%1がバーコードの左右の余白（クワイエットゾーン）にかかります")
                    .arg(name));
        return ink;
    }

    // The labels' extras for label n when it prints with the sale pattern: those of the sale
    // pattern, with no sale pattern left in them. None for every other label.
    std::optional<LabelExtras> saleExtras(int n) const
    {
        if (!options.extras || !options.extras->sale)
            return std::nullopt;
        const LabelPrices &values = options.extras->labels[std::size_t(n - 1)];
        if (!values.known || !values.onSale)
            return std::nullopt;
        LabelExtras sale{options.extras->sale->prices, options.extras->labels, std::nullopt};
        return sale;
    }

    // Texts of one label whose ink lies over another's: a long maker over the JAN's digits, a
    // lot against the price. Each pair once, in the order of the elements and
    // the price elements' texts after the six.
    void checkTextsOverTexts(int n, const LabelInk &ink)
    {
        for (qsizetype i = 0; i < ink.texts.size(); ++i)
            for (qsizetype j = i + 1; j < ink.texts.size(); ++j)
                if (glyphsTouch(kept.pictures, ink.texts.at(i), ink.texts.at(j)))
                    add(n, PreflightCheck::TextOverText,
                        QStringLiteral("%1と%2が重なって印刷されます")
                            .arg(ink.texts.at(i).name, ink.texts.at(j).name));
    }

    // Where the symbol is to be read back, when it is drawn and the options ask for it.
    std::optional<DecodeSpan> checkBarcode(int n, const LabelRecord &r, const DrawnElement &drawn,
                                           const QRectF &label, QRectF &bars, QRectF &quiet)
    {
        if (const std::optional<QString> problem = barcodeProblem(r.jan)) {
            add(n, PreflightCheck::NoBarcode, *problem);
            return std::nullopt;
        }
        if (!hasBarcodeLength(r.jan))
            return std::nullopt;  // no JAN at all: no symbol was meant
        bars = unite(drawn.boxes, true);
        if (bars.isNull() || !drawn.report.withoutBarcode.isEmpty()) {
            add(n, PreflightCheck::NoBarcode,
                QStringLiteral("バーコードの場所が狭すぎるため、バーコードなしで印刷されます"));
            bars = {};
            return std::nullopt;
        }
        const bool ean8 = r.jan.size() == 8;
        const double module = bars.width() / (ean8 ? kEan8BarModules : kEan13BarModules);
        quiet = bars.adjusted(-module * (ean8 ? kEan8Quiet : kEan13QuietLeft), 0,
                              module * (ean8 ? kEan8Quiet : kEan13QuietRight), 0);
        const QString out = overhang(quiet, label);
        if (!out.isEmpty())
            add(n, PreflightCheck::OffLabel,
                QStringLiteral("バーコードと左右の余白がラベルからはみ出します（%1）").arg(out));
        const double modulePixels = module * options.dpi / kMmPerInch;
        if (module < kMinimumModuleMm - 1e-9)
            add(n, PreflightCheck::NarrowModules,
                QStringLiteral("バーコードのモジュール幅が %1 mm（%2 dpi で %3 ドット）で、"
                               "確実な読み取りに必要な %4 mm に足りません")
                    .arg(QString::number(module, 'f', 3))
                    .arg(options.dpi)
                    .arg(QString::number(modulePixels, 'g', 3))
                    .arg(kMinimumModuleMm));
        if (!options.decode)
            return std::nullopt;
        return DecodeSpan{std::max(quiet.left() - module * 2, label.left()),
                          std::min(quiet.right() + module * 2, label.right())};
    }

    void checkDecoding(int n, const LabelRecord &r, const LabelSheet &alone,
                       const QList<InkNearBars> &nearBars, const DecodeSpan &span,
                       const QRectF &bars)
    {
        const QString expected = completeJan(r.jan);
        const QString read = decodeDrawnSymbol(rows, alone, pattern, nearBars, geometry, paper,
                                               span.left, span.right, bars, options.dpi);
        if (read != expected)
            add(n, PreflightCheck::DoesNotDecode,
                read.isEmpty()
                    ? QStringLiteral("印刷されるバーコードを読み取れません")
                    : QStringLiteral(
                          "印刷されるバーコードが「%1」と読めてしまいます（正しくは「%2」）")
                          .arg(read, expected));
    }
};

}  // namespace

bool PreflightReport::has(PreflightCheck check) const
{
    return std::any_of(problems.cbegin(), problems.cend(),
                       [check](const PreflightProblem &p) { return p.check == check; });
}

QList<int> PreflightReport::labels() const
{
    QList<int> concerned;
    for (const PreflightProblem &p : problems)
        if (!concerned.contains(p.label))
            concerned.append(p.label);
    std::sort(concerned.begin(), concerned.end());
    return concerned;
}

QStringList PreflightReport::lines() const
{
    QStringList all;
    for (const PreflightProblem &p : problems) {
        const QString line = QStringLiteral("ラベル%1: %2").arg(p.label).arg(p.text);
        all.append(p.page > 0 ? QStringLiteral("%1 枚目 %2").arg(p.page).arg(line) : line);
    }
    return all;
}

std::optional<QString> barcodeProblem(const QString &jan)
{
    if (jan.isEmpty())
        return std::nullopt;
    if (!hasBarcodeLength(jan))
        return QStringLiteral("JAN「%1」は %2 桁のため（バーコードになるのは 13 桁か 8 桁）、"
                              "バーコードなしで印刷されます")
            .arg(jan)
            .arg(jan.size());
    QString digits = jan;
    qint16 check = 0;
    switch (janCheckDigit(digits, check)) {
    case kJanOk:
        return std::nullopt;
    case kJanWrongCheckDigit:
        return QStringLiteral("JAN「%1」はチェックデジットが正しくないため（正しくは %2）、"
                              "バーコードなしで印刷されます")
            .arg(jan)
            .arg(check);
    default:
        return QStringLiteral("JAN「%1」に数字以外の文字があるため、バーコードなしで印刷されます")
            .arg(jan);
    }
}

bool isLostWithoutName(const LabelRecord &r)
{
    return r.productName.isEmpty()
           && !(r.jan.isEmpty() && r.maker.isEmpty() && r.spec.isEmpty() && r.lot.isEmpty()
                && r.price.trimmed().isEmpty());
}

QRectF textInkMm(const QFont &font, const QString &text, QPointF topLeft, int dpi)
{
    const QImage reference = referenceAt(dpi);
    const QFontMetricsF metrics(font, &reference);
    return placeInk(inkOfText(metrics, font.underline(), text), topLeft, dpi);
}

namespace {

// Whether the font, with the fallbacks the system gives it, has a glyph for every character;
// raw is the font itself.
bool drawsAll(const QFont &font, const QRawFont &raw, const QList<char32_t> &characters)
{
    // The usual answer first, from the character map of the font itself: laying the text out,
    // which settles the rest with the fallbacks, was most of the check's time. The map is read
    // through a raw font, since asking the font for each character takes Qt's font lock each
    // time, which the drawing of the pages is waiting for meanwhile.
    if (raw.isValid() && std::all_of(characters.cbegin(), characters.cend(), [&raw](char32_t c) {
            return raw.supportsCharacter(c);
        }))
        return true;
    QTextLayout layout(QString::fromUcs4(characters.constData(), characters.size()), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

bool isUserDefined(char32_t c) { return c >= 0xE000 && c <= 0xE757; }

// A control character (a bell in a name, an escape in a JAN, as other programs' files bring
// them) prints as a box like any character without a glyph: the text is drawn on one line, so
// only tab and the line ends are taken for blanks.
bool isBoxedControl(char32_t c)
{
    return QChar::category(c) == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r';
}

// Blanks and format characters leave no glyph to look for.
bool leavesGlyph(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return !QChar::isSpace(c) && (category != QChar::Other_Control || isBoxedControl(c))
           && category != QChar::Other_Format;
}

QString undrawableIn(const QFont &font, const QRawFont &raw, const QString &text)
{
    // The usual answer first, without building any list: no user-defined character and every
    // other one in the font's own map. The characters are taken as toUcs4 gives them below, a
    // surrogate without its other half as the replacement character.
    if (raw.isValid()) {
        bool usual = true;
        for (qsizetype i = 0; usual && i < text.size();) {
            char32_t c = text.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
                i += 2;
            } else {
                if (QChar::isSurrogate(c))
                    c = QChar::ReplacementCharacter;
                ++i;
            }
            usual = !leavesGlyph(c)
                    || (!isUserDefined(c) && !isBoxedControl(c) && raw.supportsCharacter(c));
        }
        if (usual)
            return {};
    }
    QList<char32_t> visible;
    for (const char32_t c : text.toUcs4())
        if (leavesGlyph(c))
            visible.append(c);
    QString found;
    const auto note = [&found](char32_t c) {
        const QString s = QString::fromUcs4(&c, 1);
        if (!found.contains(s))
            found += s;
    };
    QList<char32_t> others;
    for (const char32_t c : visible) {
        if (isUserDefined(c) || isBoxedControl(c))
            note(c);
        else
            others.append(c);
    }
    if (!others.isEmpty() && !drawsAll(font, raw, others))
        for (const char32_t c : others)
            if (!drawsAll(font, raw, {c}))
                note(c);
    return found;
}

}  // namespace

QString undrawableCharacters(const QFont &font, const QString &text)
{
    return undrawableIn(font, QRawFont::fromFont(font), text);
}

QString shownCharacters(const QString &characters)
{
    QStringList pieces;
    bool coded = false;
    for (const char32_t c : characters.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        // What no screen shows either: a line would name an empty pair of brackets.
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned
            || category == QChar::Other_Surrogate || QChar::isSpace(c)) {
            pieces.append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
            coded = true;
        } else {
            pieces.append(QString::fromUcs4(&c, 1));
        }
    }
    return pieces.join(coded && pieces.size() > 1 ? QStringLiteral("、") : QString());
}

QString decodeEanRow(const QImage &image, int y)
{
    if (y < 0 || y >= image.height() || image.width() == 0)
        return {};
    // 32-bit pixels as the printer surface's pictures hold them, read in place: Qt's own
    // conversion to grey goes through colour management and costs more than the decoding.
    const QImage pixels =
        image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            ? image
            : image.convertToFormat(QImage::Format_RGB32);
    const ZXing::ImageFormat format = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                          ? ZXing::ImageFormat::BGRX
                                          : ZXing::ImageFormat::XRGB;
    const ZXing::ImageView view(pixels.constScanLine(y), pixels.width(), 1, format,
                                int(pixels.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8);
    // One row of the printer's own black and white at its resolution, the right way up: no
    // rotations, no downscaling, no second try, one line enough, and one fixed threshold, so that
    // grey ink over the bars counts as a scanner sees it.
    hints.setIsPure(true);
    hints.setMinLineCount(1);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setTryHarder(false);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        // Light bars on dark, as a coloured label may print them: a scanner reads either way.
        QImage inverted = pixels.copy(0, y, pixels.width(), 1);
        inverted.invertPixels();
        const ZXing::ImageView other(inverted.constScanLine(0), inverted.width(), 1, format,
                                     int(inverted.bytesPerLine()));
        result = ZXing::ReadBarcode(other, hints);
    }
    if (!result.isValid())
        return {};
    // The symbol's own bytes, digits only: its text would be the same, decoded from them
    // through a guessed character set.
    const ZXing::ByteArray &bytes = result.bytes();
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes.data()),
                               qsizetype(bytes.size()));
}

PreflightReport preflightSheet(const LabelSheet &sheet, const LayoutPattern &pattern,
                               const SheetGeometry &geometry, const LabelSelection &labels,
                               const PreflightOptions &options)
{
    PreflightReport report;
    report.decoded = options.decode;
    SheetGeometry printed = geometry;
    printed.zoom = 1.0;
    LabelChecker checker{sheet, pattern, printed, options, report};
    for (int n = 1; n <= kLabelCount; ++n)
        if (labels[std::size_t(n - 1)])
            checker.check(n);
    checkNeighbourInk(checker.kept.pictures, checker.inks, report);
    // A neighbour's ink is found once all are checked: back into label order.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [](const PreflightProblem &a, const PreflightProblem &b) {
                         return a.label != b.label ? a.label < b.label : a.check < b.check;
                     });
    return report;
}

bool changesPrint(const PreflightReport &report, const PreflightProblem &problem)
{
    if (problem.check != PreflightCheck::NarrowModules || !report.decoded)
        return true;
    return std::any_of(report.problems.cbegin(), report.problems.cend(),
                       [&problem](const PreflightProblem &other) {
                           return other.label == problem.label
                                  && other.check == PreflightCheck::DoesNotDecode;
                       });
}

QList<PreflightProblem> problemsThatChangePrint(const PreflightReport &report)
{
    QList<PreflightProblem> kept;
    for (const PreflightProblem &p : report.problems)
        if (changesPrint(report, p))
            kept.append(p);
    return kept;
}

QString lighterFindingsLine(const PreflightReport &report)
{
    QStringList labels;
    QString width;
    for (const PreflightProblem &p : report.problems) {
        if (changesPrint(report, p))
            continue;
        labels.append(QString::number(p.label));
        // "0.254 mm（300 dpi で 3 ドット）", as the label's own line gives it.
        if (width.isEmpty()) {
            const qsizetype from = p.text.indexOf(QStringLiteral("が ")) + 2;
            const qsizetype to = p.text.indexOf(QStringLiteral("）"), from);
            if (from >= 2 && to > from)
                width = p.text.mid(from, to - from + 1);
        }
    }
    if (labels.isEmpty())
        return {};
    return QStringLiteral("バーコードのモジュール幅が %1 で %2 mm に足りないラベルが %3 枚あります"
                          "（読み取れることは確認済み: ラベル%4）")
        .arg(width)
        .arg(kMinimumModuleMm)
        .arg(labels.size())
        .arg(labels.join(u','));
}

}  // namespace shelflabels
