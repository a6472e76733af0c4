#include "render/SheetRenderer.h"

#include "barcode/Barcode.h"
#include "surface/Units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <array>
#include <optional>

namespace {

constexpr Colour kCellFrameGrey = 0x00808080u;

struct Bar {
    double left;
    double width;
};
// Where the bars will be, not what they say: the same for every JAN.
constexpr std::array<Bar, 10> kPlaceholderBars{
    {{11, 1}, {13, 2}, {16, 3}, {20, 1}, {22, 2}, {25, 3}, {29, 1}, {31, 2}, {34, 2}, {38, 1}}};

struct TextPlace {
    LabelElement element;
    double baseX;
    double baseY;
};
// Drawn in this order, later texts over earlier ones.
constexpr std::array<TextPlace, 7> kTextPlaces{{{LabelElement::Jan, 30, 8.5},
                                                {LabelElement::ProductName, 4, 12},
                                                {LabelElement::Price, 20, 17},
                                                {LabelElement::Yen, 38, 21},
                                                {LabelElement::Maker, 5, 9},
                                                {LabelElement::Spec, 8, 16},
                                                {LabelElement::Lot, 8, 19}}};

const QString kYenSign = QStringLiteral("円");
constexpr int kPriceWidth = 5;

QString trimHalfWidthSpaces(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Advance of a text in millimetres, measured at 1440 dots per inch so that hinting of a small
// size does not bend the figure; the surface is not asked because it has no such operation.
double textAdvanceMm(const ElementStyle &style, const QString &text)
{
    static QImage reference = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(56693);  // 1440 dpi
        image.setDotsPerMeterY(56693);
        return image;
    }();
    QFont font(style.fontName);
    font.setPointSizeF(style.fontSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font, &reference);
    return metrics.horizontalAdvance(text) * kMmPerInch / reference.logicalDpiX();
}

QString elementText(LabelElement element, const LabelRecord &record)
{
    switch (element) {
    case LabelElement::Jan:
        return janPrintText(record.jan);
    case LabelElement::ProductName:
        return productNamePrintText(record.productName);
    case LabelElement::Price:
        return pricePrintText(record.price);
    case LabelElement::Yen:
        return kYenSign;
    case LabelElement::Maker:
        return record.maker;
    case LabelElement::Spec:
        return record.spec;
    case LabelElement::Lot:
        return record.lot;
    case LabelElement::Barcode:
        break;
    }
    return {};
}

void drawText(DrawingSurface &surface, const LayoutPattern &pattern, const SheetGeometry &g, int n,
              const TextPlace &place, const LabelRecord &record)
{
    const ElementStyle &style = pattern.style(place.element);
    surface.setFontName(style.fontName);
    surface.setForeColor(Colour(style.color));
    surface.setFontUnderline(isUnderlined(pattern, place.element));
    surface.setFontSize(style.fontSize * g.zoom);
    surface.setFontBold(style.bold);
    surface.setFontItalic(style.italic);
    double dx = place.baseX + style.offsetX;
    if (place.element == LabelElement::Price)
        dx -= priceShiftMm(style, record.price);
    surface.setCurrentX(labelPointX(g, n, dx));
    surface.setCurrentY(labelPointY(g, n, place.baseY + style.offsetY));
    surface.printText(elementText(place.element, record));
}

// Why the label got no bars, or nothing when it got them; a JAN the bar drawing refuses or
// cannot read leaves the area empty and the rest of the label is drawn as usual.
std::optional<NoBarcodeReason> drawBarcodeOrPlaceholder(DrawingSurface &surface,
                                                        const DrawOptions &options,
                                                        const LayoutPattern &pattern,
                                                        const SheetGeometry &g, int n,
                                                        const QString &jan)
{
    const ElementStyle &bar = pattern.style(LabelElement::Barcode);
    if (!options.printing()) {
        for (const Bar &b : kPlaceholderBars) {
            surface.setCurrentX(labelPointX(g, n, b.left + bar.offsetX));
            surface.setCurrentY(labelPointY(g, n, 2 + bar.offsetY));
            surface.fillBox(b.width * g.zoom, 6.3 * g.zoom, kBlack);
        }
        return std::nullopt;
    }
    int result = kJanOk;
    try {
        const double left = labelPointX(g, n, 10 + bar.offsetX);
        const double right = labelPointX(g, n, 45 + bar.offsetX);
        const int minimumModule =
            options.widerModules ? widerModulePixels(surface, jan, left, right, labelOriginX(g, n),
                                                     labelPointX(g, n, kCellWidthMm))
                                 : 0;
        result = drawBarcode(surface, jan, left, labelPointY(g, n, 3 + bar.offsetY), right,
                             labelPointY(g, n, 8.6 + bar.offsetY), minimumModule);
    } catch (...) {
        surface.setScaleMillimetres();  // in case it had switched to pixels
        return NoBarcodeReason::DrawingFailed;
    }
    switch (result) {
    case kJanOk:
        return std::nullopt;
    case kJanWrongCheckDigit:
        return NoBarcodeReason::WrongCheckDigit;
    case kJanNotDigits:
        return NoBarcodeReason::NotDigits;
    default:
        return NoBarcodeReason::TooNarrow;
    }
}

void drawLabel(DrawingSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
               const SheetGeometry &g, const DrawOptions &options, int n, SheetDrawReport &report)
{
    const LabelRecord &r = record(sheet, n);
    if (r.productName.isEmpty())
        return;
    if (isBorderOn(pattern)) {
        for (const double top : {1.5, 23.0}) {
            surface.setCurrentX(labelPointX(g, n, 3));
            surface.setCurrentY(labelPointY(g, n, top));
            surface.fillBox(46 * g.zoom, 1 * g.zoom, Colour(pattern.borderColor));
        }
    }
    if (isShown(pattern, LabelElement::Barcode) && hasBarcodeLength(r.jan))
        if (const std::optional<NoBarcodeReason> missing =
                drawBarcodeOrPlaceholder(surface, options, pattern, g, n, r.jan))
            report.withoutBarcode.append({n, *missing});
    for (const TextPlace &place : kTextPlaces)
        if (isShown(pattern, place.element))
            drawText(surface, pattern, g, n, place, r);
}

}  // namespace

bool hasBarcodeLength(const QString &jan) { return jan.size() == 13 || jan.size() == 8; }

QList<LabelElement> labelTextOrder()
{
    QList<LabelElement> order;
    for (const TextPlace &place : kTextPlaces)
        order.append(place.element);
    return order;
}

QString janPrintText(const QString &jan)
{
    return jan.size() == 8 ? QStringLiteral("    ") + jan : jan;
}

QString productNamePrintText(const QString &productName)
{
    const int bytes = int(productName.size()) * 2;
    if (bytes <= 0 || bytes >= 24)
        return productName;
    return QString(roundHalfEven((26 - bytes) / 3.0), QLatin1Char(' ')) + productName;
}

// A longer price is kept whole (and moved left by priceShiftMm) instead of losing its first
// digits: a shelf label must not show a wrong price.
QString pricePrintText(const QString &price)
{
    QString trimmed = trimHalfWidthSpaces(price);
    if (trimmed.size() > kPriceWidth)
        return trimmed;
    return QString(kPriceWidth - trimmed.size(), QLatin1Char(' ')) + trimmed;
}

double priceShiftMm(const ElementStyle &style, const QString &price)
{
    const QString trimmed = trimHalfWidthSpaces(price);
    if (trimmed.size() <= kPriceWidth || style.fontSize <= 0)
        return 0;
    // Every redraw asks again for the same prices, and measuring a long one means shaping all
    // of it: the figures are kept (a bounded number of them, per thread).
    const QString key = QStringLiteral("%1\n%2\n%3%4\n")
                            .arg(style.fontName)
                            .arg(style.fontSize)
                            .arg(style.bold ? u'b' : u'-')
                            .arg(style.italic ? u'i' : u'-')
                        + trimmed;
    thread_local QHash<QString, double> shifts;
    if (const auto found = shifts.constFind(key); found != shifts.cend())
        return *found;
    if (shifts.size() >= 512)
        shifts.clear();
    const double shift =
        textAdvanceMm(style, trimmed) - textAdvanceMm(style, trimmed.right(kPriceWidth));
    shifts.insert(key, shift);
    return shift;
}

void drawGrid(DrawingSurface &surface, const SheetGeometry &g)
{
    surface.setScaleMillimetres();
    surface.clear();
    for (int n = 1; n <= kLabelCount; ++n) {
        surface.setCurrentX(labelOriginX(g, n));
        surface.setCurrentY(labelOriginY(g, n));
        surface.drawBox(kCellWidthMm * g.zoom, kCellHeightMm * g.zoom, kButtonFaceColour);
        surface.setFontName(kMinchoFace);
        surface.setFontUnderline(false);
        surface.setForeColor(kButtonFaceColour);
        surface.setFontSize(10 * g.zoom);
        surface.setCurrentX(labelPointX(g, n, 56));
        surface.setCurrentY(labelPointY(g, n, 16));
        surface.printText(QStringLiteral("%1").arg(n, 2));
    }
}

SheetDrawReport drawSheet(DrawingSurface &surface, const LabelSheet &sheet,
                          const LayoutPattern &pattern, const SheetGeometry &origin,
                          const DrawOptions &options)
{
    const SheetGeometry placed = placedGeometry(origin, options);
    SheetDrawReport report;
    if (options.printing())
        beginSheet(surface);
    else
        drawPreviewBackground(surface, placed);
    for (int n = 1; n <= kLabelCount; ++n)
        drawSheetLabel(surface, sheet, pattern, placed, options, n, report);
    return report;
}

void beginSheet(DrawingSurface &surface)
{
    surface.setFontName(kMinchoFace);
    surface.setForeColor(kBlack);
    surface.setFontSize(16);
    surface.setFontItalic(false);
    surface.setFontBold(false);
    surface.setScaleMillimetres();
}

void drawPreviewBackground(DrawingSurface &surface, const SheetGeometry &geometry)
{
    beginSheet(surface);
    surface.clear();
    surface.setFillTransparent();
    for (int n = 1; n <= kLabelCount; ++n) {
        surface.setCurrentX(labelOriginX(geometry, n));
        surface.setCurrentY(labelOriginY(geometry, n));
        surface.drawBox(kCellWidthMm * geometry.zoom, kCellHeightMm * geometry.zoom,
                        kCellFrameGrey);
    }
}

void drawSheetLabel(DrawingSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
                    const SheetGeometry &placed, const DrawOptions &options, int n,
                    SheetDrawReport &report)
{
    // A label that cannot be drawn must not cost the others their place on the page.
    try {
        drawLabel(surface, sheet, pattern, placed, options, n, report);
    } catch (...) {
        report.failed.append(n);
        // The bar drawing may have left the surface in pixels.
        surface.setScaleMillimetres();
    }
}
