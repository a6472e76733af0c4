#pragma once
// DrawingSurface over a QPainter on any QPaintDevice: the preview image or a printer/PDF.

#include "surface/DrawingSurface.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <QRegion>
#include <QSet>
#include <QStaticText>
#include <QTextLayout>
#include <QTransform>
#include <memory>
#include <optional>
#include <unordered_map>

class QPaintDevice;

namespace shelflabels {

class PainterSurface : public DrawingSurface {
public:
    // The device must outlive the surface. Nothing is drawn until the first operation, which
    // begins the painter; for a printer that starts the document.
    PainterSurface(QPaintDevice *device, bool isPrinter);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

    // Ends the painter so the device can be shown or sent; the surface keeps its font,
    // position and scale, and the next operation carries on where it left off. False when the
    // device reported a failure on ending (a document that could not be written out).
    bool finish();
    // Ends the printed document: the page goes to the printer.
    bool endDocument() { return finish(); }
    // Begins the painter now, before anything is drawn; false when the device refuses it (a
    // printer job that cannot start, a PDF file that cannot be written).
    bool begin() { return painter().isActive(); }
    QPaintDevice *device() const { return m_device; }

    void setScaleMillimetres() override;
    ScaleMode scaleMode() const override { return m_scale; }
    void setScaleMode(ScaleMode mode) override;
    void clear() override;
    void setCurrentX(double x) override { m_x = x; }
    void setCurrentY(double y) override { m_y = y; }
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }
    void printText(const QString &text) override;
    void setFontName(const QString &face) override;
    void setFontSize(double points) override;
    void setFontBold(bool on) override;
    void setFontItalic(bool on) override;
    void setFontUnderline(bool on) override;
    void setFontStretch(int percent) override;
    void setForeColor(Colour colour) override { m_foreColour = colour; }
    void setFillTransparent() override {}
    void setDrawWidth(int pixels) override { m_drawWidth = pixels < 1 ? 1 : pixels; }
    void drawBox(double width, double height, Colour colour) override;
    void fillBox(double width, double height, Colour colour) override;
    void drawLine(double x, double y, double dx, double dy, Colour colour) override;
    void fillBoxAt(double x, double y, double width, double height, Colour colour) override;
    void fillBoxesAt(std::span<const SurfaceBox> boxes, Colour colour) override;
    void setPageScale(const PageScale &scale) override;
    bool isPrinter() const override { return m_isPrinter; }
    double pixelSizeX() const override;
    double pixelSizeY() const override;

    const QFont &font() const { return m_font; }

    // Where the drawing since the last call may have put ink, in the painter's pixels: the
    // union of these rectangles holds every pixel the operations touched (texts with a margin
    // for overhangs and accents); they may overlap. Empty when nothing was drawn. For redrawing
    // only part of a picture; always empty on a printer.
    QList<QRect> takeInk();
    // While on, operations only add to the ink and paint nothing.
    void setMeasureOnly(bool on) { m_measureOnly = on; }
    // Limits painting to a region of device pixels, or lifts the limit; clear() clears only
    // inside it. Operations whose ink lies wholly outside the region's bounds are skipped.
    void setClip(const QRegion &region);
    void clearClip();

private:
    struct ShapedText {
        QStaticText text;
        double width = 0;
    };
    struct LineMetrics {
        double ascent = 0;
        double height = 0;
    };
    // A picture draws the same texts again and again; shaping them is most of a redraw's
    // work. Bounded: a picture never shows more than a few hundred texts at once.
    static constexpr qsizetype kMaxShapedTexts = 2048;
    const ShapedText &shaped(const QString &text);
    // The beginning of a text that can reach the page when drawn from left: a long text is cut
    // well past the page's right edge, since shaping what lies beyond it costs and shows nothing.
    QString visiblePart(const QString &text, const QFont &font, double left, double lineHeight);
    // What tells the surface's fonts apart: the attributes it sets. QFont::key() would do, but
    // it spells out every attribute as text and was a quarter of a whole redraw.
    struct FontKey {
        QString family;
        double points = 0;
        int style = 0;  // bold 1, italic 2, underline 4, then the stretch times 8
        bool operator==(const FontKey &) const = default;
    };
    struct FontKeyHash {
        std::size_t operator()(const FontKey &key) const noexcept;
    };
    // What is kept for one font: its line, and its texts by what they say. On paper also the
    // font of its first family alone and that family's face, which draw the texts the face has
    // every glyph of (surface/FontStandIns.h).
    struct FontCache {
        LineMetrics metrics;
        QHash<QString, ShapedText> shaped;
        QHash<QString, QList<std::pair<qsizetype, double>>> pieces;
        QFont firstFamily;
        std::optional<QRawFont> firstFace;
        // On paper: the texts drawn before in this font, and those drawn more than once,
        // shaped and kept.
        QSet<QString> drawn;
        QHash<QString, std::shared_ptr<QTextLayout>> laidOut;
    };
    // On paper, a text drawn again in the same font: shaped once and kept. None for a text
    // drawn for the first time, and where Qt's own text drawing is kept (see printText).
    // Bounded over all fonts: the texts a job repeats are a few hundred (makers, specs, the
    // yen sign); with 1,024 layouts and 4,096 texts seen, 1,000 sheets peaked 2.2 MiB higher
    // than without them, with these 0.5 MiB, for the same instructions.
    static constexpr qsizetype kMaxDrawnTexts = 2048;
    static constexpr qsizetype kMaxLaidOutTexts = 256;
    const QTextLayout *laidOut(const QString &text);
    FontCache &fontCache();
    // The painter's font and pen are no longer known to be the last text's.
    void forgetPainterText()
    {
        m_painterFont = nullptr;
        m_painterTextColour.reset();
    }
    const LineMetrics &lineMetrics();
    // Adds what an operation is about to touch to the ink; true when it is to be painted.
    bool inked(const QRectF &deviceRect);
    const QBrush &fillBrush(Colour colour);
    // Draws a one-pixel frame on a picture as runs of whole pixels; false where it cannot, and
    // then the painter's pen draws it.
    bool drawFrameAsRuns(const QRectF &box, Colour colour);
    QPainter &painter();
    // Surface units of the current scale to device (logical) pixels.
    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
    double toDeviceX(double units) const { return units / unitsPerPixelX(); }
    double toDeviceY(double units) const { return units / unitsPerPixelY(); }
    QColor resolve(Colour colour) const;
    // What is filled in whole device pixels: no page scale on the painter, its place moved by
    // the scale's whole-pixel shift instead; restored by the guard's end.
    class WholePixels;

    QPaintDevice *m_device;
    bool m_isPrinter;
    std::unique_ptr<QPainter> m_painter;
    ScaleMode m_scale = ScaleMode::Pixels;
    double m_x = 0;
    double m_y = 0;
    QString m_face;  // the face last set, as the pattern names it
    QFont m_font;
    Colour m_foreColour = kBlack;
    int m_drawWidth = 1;
    PageScale m_pageScale;
    QTransform m_pageTransform;  // of m_pageScale, in device pixels
    QPoint m_pixelShift;         // where the scale moves a whole-pixel box, rounded to pixels
    bool m_measureOnly = false;
    // Kept as rectangles and not as a region: adding each operation to a region was a fifth of
    // a whole redraw, and most of them are never united with anything.
    QList<QRect> m_ink;
    bool m_clipped = false;
    QRect m_clipBounds;  // of the clip, while there is one
    QBrush m_fillBrush;  // of m_fillColour, once there is one
    std::optional<Colour> m_fillColour;
    std::unordered_map<FontKey, FontCache, FontKeyHash> m_fonts;  // its entries stay put
    FontCache *m_fontCache = nullptr;                             // of m_font; none until asked
    const FontCache *m_painterFont = nullptr;   // whose font the painter has, when a text set it
    std::optional<Colour> m_painterTextColour;  // the painter's pen, when a text set it
    // On paper: which of m_font's two the painter has, which a text set.
    enum class PaperFont { None, FirstFamily, All };
    PaperFont m_painterPaperFont = PaperFont::None;
    qsizetype m_shapedCount = 0;  // texts kept, over all fonts
    qsizetype m_piecesCount = 0;
    qsizetype m_drawnCount = 0;
    qsizetype m_laidOutCount = 0;
};

}  // namespace shelflabels
