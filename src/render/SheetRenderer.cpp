#include "render/SheetRenderer.h"

#include "barcode/Barcode.h"
#include "surface/Units.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace shelflabels {

namespace {

constexpr Colour kCellFrameGrey = 0x00808080u;

// Left edge and width in millimetres at full size; the pattern's offset and the zoom are applied
// when the bar is drawn.
struct Bar {
    double left;
    double width;
};
// Where the bars will be, not what they say: the same for every JAN.
constexpr std::array<Bar, 10> kPlaceholderBars{
    {{11, 1}, {13, 2}, {16, 3}, {20, 1}, {22, 2}, {25, 3}, {29, 1}, {31, 2}, {34, 2}, {38, 1}}};

// Base position within the cell in millimetres, to which the style's offset is added: a base of 20
// with an offset of 1.5 gives 21.5.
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
// Counted in characters, commas included. Shorter prices are padded to this width, longer ones are
// moved left.
constexpr int kPriceWidth = 5;

// Takes off only the ASCII space; tabs and full-width spaces stay, unlike with QString::trimmed().
// Text of nothing but spaces ends with first equal to last and gives an empty string.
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
    // The barcode has no text here and falls through to the empty string.
    case LabelElement::Barcode:
        break;
    }
    return {};
}

// Advance of a text at a size other than its style's, as textAdvanceMm measures it.
double advanceAtMm(const ElementStyle &style, double points, const QString &text)
{
    ElementStyle sized = style;
    sized.fontSize = qint16(std::ceil(points));
    const double measured = textAdvanceMm(sized, text);
    return sized.fontSize > 0 ? measured * points / sized.fontSize : measured;
}

// How a text that shrinks to fit is drawn: at a horizontal stretch (percent), a size, and cut.
struct FittedText {
    QString text;
    int stretch = 100;
    double points = 0;
    bool cut = false;
};

// Narrower first, down to 60 %, then smaller in half points down to kMinimumFitPoints, and at
// that limit cut with "…": the text ends inside its label, kFitMarginMm short of its edge.
constexpr int kMinimumStretch = 60;
constexpr double kMinimumFitPoints = 5;
constexpr double kFitMarginMm = 0.8;
const QString kEllipsis = QStringLiteral("…");

FittedText fitText(const ElementStyle &style, const QString &text, double leftMm)
{
    FittedText fitted{text, 100, double(style.fontSize), false};
    const double room = kCellWidthMm - kFitMarginMm - leftMm;
    const double advance = textAdvanceMm(style, text);
    if (advance <= room || room <= 0 || style.fontSize <= 0)
        return fitted;
    const int stretch = int(std::floor(room / advance * 100));
    if (stretch >= kMinimumStretch) {
        fitted.stretch = stretch;
        return fitted;
    }
    fitted.stretch = kMinimumStretch;
    const double scale = kMinimumStretch / 100.0;
    double points = std::floor(style.fontSize * room / (advance * scale) * 2) / 2;
    while (points > kMinimumFitPoints && advanceAtMm(style, points, text) * scale > room)
        points -= 0.5;
    if (points >= kMinimumFitPoints && advanceAtMm(style, points, text) * scale <= room) {
        fitted.points = points;
        return fitted;
    }
    fitted.points = std::min(double(style.fontSize), kMinimumFitPoints);
    fitted.cut = true;
    QString kept = text;
    while (!kept.isEmpty() && advanceAtMm(style, fitted.points, kept + kEllipsis) * scale > room) {
        kept.chop(1);
        if (!kept.isEmpty() && kept.back().isHighSurrogate())
            kept.chop(1);
    }
    fitted.text = kept + kEllipsis;
    return fitted;
}

void setTextStyle(DrawingSurface &surface, const ElementStyle &style, bool underline, double points)
{
    surface.setFontName(style.fontName);
    surface.setForeColor(Colour(style.color));
    surface.setFontUnderline(underline);
    surface.setFontSize(points);
    surface.setFontBold(style.bold);
    surface.setFontItalic(style.italic);
}

// fit: the text shrinks to fit its label; true when it was cut even so.
bool drawText(DrawingSurface &surface, const LayoutPattern &pattern, const SheetGeometry &g, int n,
              const TextPlace &place, const LabelRecord &record, bool fit = false)
{
    const ElementStyle &style = pattern.style(place.element);
    const QString text = elementText(place.element, record);
    double dx = place.baseX + style.offsetX;
    if (place.element == LabelElement::Price)
        dx -= priceShiftMm(style, record.price);
    const FittedText fitted =
        fit ? fitText(style, text, dx) : FittedText{text, 100, double(style.fontSize), false};
    setTextStyle(surface, style, isUnderlined(pattern, place.element), fitted.points * g.zoom);
    surface.setCurrentX(labelPointX(g, n, dx));
    surface.setCurrentY(labelPointY(g, n, place.baseY + style.offsetY));
    if (fitted.stretch != 100) {
        surface.setFontStretch(fitted.stretch);
        surface.printText(fitted.text);
        surface.setFontStretch(100);
    } else {
        surface.printText(fitted.text);
    }
    return fitted.cut;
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

// Where the price elements' texts start in a label, in mm at zoom 1, before their offsets:
// the right-hand column beside the price, the badge left of the 規格 text, the legend at the foot.
struct PricePlace {
    double x;
    double y;
};
constexpr PricePlace kRegularPricePlace{42, 12.8};
constexpr PricePlace kNetPricePlace{41, 15.8};
constexpr PricePlace kUnitPricePlace{41, 18.4};
constexpr PricePlace kTaxMarkPlace{41.2, 20.4};
constexpr PricePlace kSaleBadgePlace{1.5, 16.6};
constexpr PricePlace kTaxLegendPlace{3, 21.6};

// What one label is drawn with: the pattern, or the sale pattern for a product in its sale
// period when the print chose it.
struct LabelLook {
    const LayoutPattern &layout;
    const PricePattern *prices;  // none: the label is drawn as it always was
    const LabelPrices *values;
};

LabelLook lookOf(const LayoutPattern &pattern, const LabelExtras *extras, int n)
{
    if (!extras)
        return {pattern, nullptr, nullptr};
    const LabelPrices &values = extras->labels[std::size_t(n - 1)];
    if (extras->sale && values.known && values.onSale)
        return {extras->sale->layout, &extras->sale->prices, &values};
    if (!changesPrinting(extras->prices))
        return {pattern, nullptr, nullptr};
    return {pattern, &extras->prices, &values};
}

bool showsSale(const LabelLook &look)
{
    return look.prices && look.values->known && look.values->onSale && look.values->price
           && isShown(*look.prices, PriceElement::Sale);
}

// One text of a price element, in the element's style at points (at zoom 1), from place.
// Returns its advance in mm at zoom 1.
double drawPriceText(DrawingSurface &surface, const ElementStyle &style, const SheetGeometry &g,
                     int n, PricePlace place, double points, const QString &text,
                     std::optional<Colour> colour = std::nullopt)
{
    setTextStyle(surface, style, false, points * g.zoom);
    if (colour)
        surface.setForeColor(*colour);
    surface.setCurrentX(labelPointX(g, n, place.x + style.offsetX));
    surface.setCurrentY(labelPointY(g, n, place.y + style.offsetY));
    surface.printText(text);
    return advanceAtMm(style, points, text);
}

// Smaller than the price and never larger: the tax-inclusive total stays the emphasised one.
double belowPricePoints(const ElementStyle &own, const LayoutPattern &layout)
{
    const double price = layout.style(LabelElement::Price).fontSize;
    return std::max(1.0, std::min(double(own.fontSize), price - 1));
}

struct PriceText {
    PriceElement element;
    QString name;  // as the check before printing names it
    QString text;
    PricePlace place;
    double points;
    bool struck = false;
    std::optional<Colour> colour;
};

// The price texts a label draws, in order, with their places and sizes.
QList<PriceText> priceTexts(const LabelLook &look)
{
    QList<PriceText> texts;
    if (!look.prices || !look.values->known)
        return texts;
    const PricePattern &p = *look.prices;
    const LabelPrices &v = *look.values;
    // A label in its sale period that does not show the sale prints its regular price, so
    // the prices printed beside it are those of the regular price too.
    const bool regularOnly = v.onSale && !showsSale(look);
    const std::optional<qint64> net = regularOnly ? v.regularNetPrice : v.netPrice;
    const qint64 unitTenths = regularOnly ? v.regularUnitPriceTenths : v.unitPriceTenths;
    if (showsSale(look)) {
        const ElementStyle &s = p.style(PriceElement::Sale);
        if (v.regularPrice)
            texts.append({PriceElement::Sale, QStringLiteral("特売の通常価格"),
                          QString::number(*v.regularPrice) + kYenSign, kRegularPricePlace,
                          belowPricePoints(s, look.layout), true, std::nullopt});
        if (p.saleBadge)
            texts.append({PriceElement::Sale, QStringLiteral("特売の表示"), kSaleBadgeText,
                          kSaleBadgePlace, double(s.fontSize), false, Colour(p.saleBadgeColor)});
    }
    if (isShown(p, PriceElement::NetPrice) && net) {
        const ElementStyle &s = p.style(PriceElement::NetPrice);
        texts.append({PriceElement::NetPrice, priceElementCaption(PriceElement::NetPrice),
                      netPriceText(*net), kNetPricePlace, belowPricePoints(s, look.layout), false,
                      std::nullopt});
    }
    if (isShown(p, PriceElement::UnitPrice) && !v.unitBase.isEmpty()) {
        const ElementStyle &s = p.style(PriceElement::UnitPrice);
        texts.append({PriceElement::UnitPrice, priceElementCaption(PriceElement::UnitPrice),
                      unitPriceText(v.unitBase, unitTenths), kUnitPricePlace,
                      belowPricePoints(s, look.layout), false, std::nullopt});
    }
    if (isShown(p, PriceElement::TaxMark) && v.reducedRate && v.taxRate) {
        const ElementStyle &s = p.style(PriceElement::TaxMark);
        texts.append({PriceElement::TaxMark, priceElementCaption(PriceElement::TaxMark),
                      p.taxMark == TaxMarkForm::Rate ? QStringLiteral("%1%").arg(*v.taxRate)
                                                     : QStringLiteral("※"),
                      kTaxMarkPlace, double(s.fontSize), false, std::nullopt});
        if (p.taxLegend && p.taxMark == TaxMarkForm::Asterisk)
            texts.append({PriceElement::TaxMark, QStringLiteral("税率表示の説明"), kTaxLegendText,
                          kTaxLegendPlace, std::max(4.0, s.fontSize - 3.0), false, std::nullopt});
    }
    return texts;
}

void drawPriceTexts(DrawingSurface &surface, const LabelLook &look, const SheetGeometry &g, int n)
{
    for (const PriceText &t : priceTexts(look)) {
        const ElementStyle &style = look.prices->style(t.element);
        const double advance =
            drawPriceText(surface, style, g, n, t.place, t.points, t.text, t.colour);
        if (!t.struck)
            continue;
        // A line through the middle of the digits, as a struck-out price is written by hand.
        const double em = t.points * 25.4 / 72;
        surface.setCurrentX(labelPointX(g, n, t.place.x + style.offsetX));
        surface.setCurrentY(labelPointY(g, n, t.place.y + style.offsetY + em * 0.55));
        surface.fillBox(advance * g.zoom, std::max(0.2, em * 0.06) * g.zoom, Colour(style.color));
    }
}

void drawLabel(DrawingSurface &surface, const LabelSheet &sheet, const LayoutPattern &pattern,
               const SheetGeometry &g, const DrawOptions &options, int n, SheetDrawReport &report)
{
    const LabelRecord &r = record(sheet, n);
    if (r.productName.isEmpty())
        return;
    const LabelLook look = lookOf(pattern, options.extras, n);
    const LayoutPattern &layout = look.layout;
    if (isBorderOn(layout)) {
        for (const double top : {1.5, 23.0}) {
            surface.setCurrentX(labelPointX(g, n, 3));
            surface.setCurrentY(labelPointY(g, n, top));
            surface.fillBox(46 * g.zoom, 1 * g.zoom, Colour(layout.borderColor));
        }
    }
    if (isShown(layout, LabelElement::Barcode) && hasBarcodeLength(r.jan))
        if (const std::optional<NoBarcodeReason> missing =
                drawBarcodeOrPlaceholder(surface, options, layout, g, n, r.jan))
            report.withoutBarcode.append({n, *missing});
    if (!look.prices) {
        for (const TextPlace &place : kTextPlaces)
            if (isShown(layout, place.element))
                drawText(surface, layout, g, n, place, r);
        return;
    }
    // In a sale the sale price prints as the price.
    LabelRecord shown = r;
    if (showsSale(look))
        shown.price = QString::number(*look.values->price);
    bool cut = false;
    for (const TextPlace &place : kTextPlaces)
        if (isShown(layout, place.element))
            cut = drawText(surface, layout, g, n, place, shown, look.prices->fits(place.element))
                  || cut;
    drawPriceTexts(surface, look, g, n);
    if (cut)
        report.cutToFit.append(n);
}

}  // namespace

// Checks the length only; whether the characters are digits and the check digit fits comes out in
// drawBarcode.
bool hasBarcodeLength(const QString &jan) { return jan.size() == 13 || jan.size() == 8; }

QStringList priceTextNames(const LayoutPattern &pattern, const LabelExtras *extras, int n)
{
    QStringList names;
    for (const PriceText &t : priceTexts(lookOf(pattern, extras, n)))
        names.append(t.name);
    return names;
}

QString netPriceText(qint64 net) { return QStringLiteral("本体 %1円").arg(net); }

QString unitPriceText(const QString &base, qint64 tenths)
{
    const QString amount = tenths < 100 ? QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10)
                                        : QString::number(tenths / 10);
    return QStringLiteral("%1当たり %2円").arg(base, amount);
}

QList<LabelElement> labelTextOrder()
{
    // Read from the table that drawLabel walks, so the order given here cannot drift from the
    // drawing.
    QList<LabelElement> order;
    for (const TextPlace &place : kTextPlaces)
        order.append(place.element);
    return order;
}

QString janPrintText(const QString &jan)
{
    // The four leading spaces move an 8-digit JAN to the right of where a 13-digit one starts.
    return jan.size() == 8 ? QStringLiteral("    ") + jan : jan;
}

QString productNamePrintText(const QString &productName)
{
    // Each character counts as two bytes, whatever its real width. Five characters make 10, and
    // (26 - 10) / 3 rounds to 5 leading spaces; from twelve characters on, the name is returned as
    // it is.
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
    // Right-aligns by characters: "980" gets two spaces in front, and an empty price becomes five
    // spaces.
    return QString(kPriceWidth - trimmed.size(), QLatin1Char(' ')) + trimmed;
}

double priceShiftMm(const ElementStyle &style, const QString &price)
{
    const QString trimmed = trimHalfWidthSpaces(price);
    // A font size of zero or less cannot be measured, so such a price is not moved.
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
    // The key holds everything the measurement depends on: font name, size, bold, italic and the
    // trimmed price. A new input to textAdvanceMm must go into it too, or old figures would be
    // returned.
    thread_local QHash<QString, double> shifts;
    if (const auto found = shifts.constFind(key); found != shifts.cend())
        return *found;
    // At 512 entries the whole table is dropped, and prices still in use are measured again when
    // next asked for.
    if (shifts.size() >= 512)
        shifts.clear();
    // For "1234567" this is the width of the whole minus that of "34567", so the last five digits
    // land where a five-digit price would stand.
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
        // The underline is switched off here because beginSheet, which this does not call, leaves
        // it alone as well.
        surface.setFontUnderline(false);
        surface.setForeColor(kButtonFaceColour);
        surface.setFontSize(10 * g.zoom);
        surface.setCurrentX(labelPointX(g, n, 56));
        surface.setCurrentY(labelPointY(g, n, 16));
        // Padded to two characters, so single-digit label numbers line up with the others.
        surface.printText(QStringLiteral("%1").arg(n, 2));
    }
}

SheetDrawReport drawSheet(DrawingSurface &surface, const LabelSheet &sheet,
                          const LayoutPattern &pattern, const SheetGeometry &origin,
                          const DrawOptions &options)
{
    const SheetGeometry placed = placedGeometry(origin, options);
    SheetDrawReport report;
    if (options.printing()) {
        beginSheet(surface);
        surface.setPageScale(printedPageScale(placed, options.calibration));
    } else {
        drawPreviewBackground(surface, placed);
    }
    for (int n = 1; n <= kLabelCount; ++n)
        drawSheetLabel(surface, sheet, pattern, placed, options, n, report);
    return report;
}

// Sets the starting font, colour and scale but paints nothing, so PreviewRedraw can call it before
// measuring without touching the picture.
void beginSheet(DrawingSurface &surface)
{
    surface.setFontName(kMinchoFace);
    surface.setForeColor(kBlack);
    surface.setFontSize(16);
    surface.setFontItalic(false);
    surface.setFontBold(false);
    surface.setScaleMillimetres();
}

void drawPreviewBackground(DrawingSurface &surface, const SheetGeometry &placed)
{
    beginSheet(surface);
    surface.clear();
    surface.setFillTransparent();
    for (int n = 1; n <= kLabelCount; ++n) {
        surface.setCurrentX(labelOriginX(placed, n));
        surface.setCurrentY(labelOriginY(placed, n));
        surface.drawBox(kCellWidthMm * placed.zoom, kCellHeightMm * placed.zoom, kCellFrameGrey);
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

}  // namespace shelflabels
