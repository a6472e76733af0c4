#include "barcode/Barcode.h"

#include "surface/DrawingSurface.h"
#include "surface/SheetGeometry.h"
#include "surface/Units.h"
#include "textio/Digits.h"

#include <QVarLengthArray>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

namespace shelflabels {

namespace {

constexpr Colour kWhite = 0x00FFFFFFu;

// L pattern, hyphen, G pattern of each digit.
constexpr std::array<const char16_t *, 10> kDigitPatterns = {
    u"0001101-0100111", u"0011001-0110011", u"0010011-0011011", u"0111101-0100001",
    u"0100011-0011101", u"0110001-0111001", u"0101111-0000101", u"0111011-0010001",
    u"0110111-0001001", u"0001011-0010111",
};

// Two hexadecimal characters per first digit; their last six bits are the parity of digits 2-7.
constexpr char16_t kParityTable[] = u"000B0D0E13191C15161A";

const QString kQuietZone = QStringLiteral("00000000");
const QString kStartGuard = QStringLiteral("0202");
const QString kCentreGuard = QStringLiteral("03030");
const QString kEndGuard = QStringLiteral("4040");

// Half-width and full-width digits, as the JAN box accepts them; nothing else is a digit here,
// so a letter or a digit of another script cannot slip into the symbol under a wrong value.
std::optional<qint16> digitValue(QChar c)
{
    if (const std::optional<int> d = decimalDigitValue(c.unicode()))
        return qint16(*d);
    return std::nullopt;
}

// Module widths and positions are whole numbers of pixels; a rectangle far off the page must not
// overflow the conversion.
int floorToInt(double v)
{
    const double f = std::floor(v);
    if (!(f > double(INT_MIN)))
        return INT_MIN;
    if (!(f < double(INT_MAX)))
        return INT_MAX;
    return int(f);
}

// The bar drawing's figure for the scale (see barTwipsPerUnit); none where it has none.
std::optional<TwipsPerUnit> twipsPerUnit(ScaleMode mode)
{
    const TwipsPerUnit f = barTwipsPerUnit(mode);
    if (f.x == 0)
        return std::nullopt;
    return f;
}

Colour moduleColour(QChar module) { return module == u'0' ? kWhite : kBlack; }

struct PixelGeometry {
    int moduleWidth;
    int x0;
    int y0;
    int height;
};

// Where the bars fall in device pixels; nullopt when the saved scale cannot be converted.
std::optional<PixelGeometry> pixelGeometry(const DrawingSurface &surface, ScaleMode saved,
                                           int modules, double left, double top, double right,
                                           double bottom)
{
    if (saved == ScaleMode::Pixels)
        return PixelGeometry{floorToInt(right - left) / modules, floorToInt(left), floorToInt(top),
                             floorToInt(bottom - top)};
    const std::optional<TwipsPerUnit> f = twipsPerUnit(saved);
    const double px = surface.pixelSizeX(), py = surface.pixelSizeY();
    if (!f || !(px > 0) || !(py > 0))
        return std::nullopt;
    // The width is floored once for the whole symbol and then divided in integers, so every
    // module gets the same whole number of pixels.
    return PixelGeometry{floorToInt((right - left) * f->x / px) / modules,
                         floorToInt(left * f->x / px), floorToInt(top * f->y / py),
                         floorToInt((bottom - top) * f->y / py)};
}

}  // namespace

int janCheckDigit(QString &text, qint16 &checkDigit)
{
    checkDigit = 0;
    const qsizetype length = text.size();

    bool digitsOnly = true;
    qint16 given = -1;
    if (length == 8 || length == 13) {
        const std::optional<qint16> g = digitValue(text.back());
        digitsOnly = g.has_value();
        given = g.value_or(-1);
    }

    qsizetype n = 12;
    if (length <= 8) {
        n = 7;
        if (length < 7)
            text = QString(7 - length, u'0') + text;
    } else if (length < 12) {
        text = QString(12 - length, u'0') + text;
    }
    text.truncate(n);

    // The data digits right-aligned in 12 places: an EAN-8 gets five zeros in front.
    int sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const std::optional<qint16> d = digitValue(text[i]);
        if (!d) {
            digitsOnly = false;
            continue;
        }
        text[i] = QChar(u'0' + *d);
        // Counted from the right the last data digit weighs 3, the one before it 1, and so on.
        sum += *d * ((n - i) % 2 == 1 ? 3 : 1);
    }
    if (!digitsOnly)
        return kJanNotDigits;

    checkDigit = qint16((10 - sum % 10) % 10);
    return given >= 0 && given != checkDigit ? kJanWrongCheckDigit : kJanOk;
}

QString digitPatterns(qint16 digit)
{
    return QString::fromUtf16(kDigitPatterns[digit >= 1 && digit <= 9 ? digit : 0]);
}

QString leftPattern(qint16 digit) { return digitPatterns(digit).left(7); }
QString evenPattern(qint16 digit) { return digitPatterns(digit).right(7); }

QString rightPattern(qint16 digit)
{
    QString r = leftPattern(digit);
    for (QChar &c : r)
        c = c == u'0' ? u'1' : u'0';
    return r;
}

QString hexParity(const QString &hex)
{
    QString out;
    out.reserve(hex.size() * 4);
    for (const QChar c : hex) {
        bool ok = false;
        int value = QString(c).toInt(&ok, 16);
        if (!ok)
            value = 0;
        for (int bit = 3; bit >= 0; --bit)
            out += (value >> bit) & 1 ? u'E' : u'O';
    }
    return out;
}

QString leftParity(qint16 d)
{
    if (d < 0 || d > 9)
        return QStringLiteral("OOOOOO");
    return hexParity(QString::fromUtf16(kParityTable + 2 * qsizetype(d), 2)).right(6);
}

QString eanModules(const QString &complete)
{
    // Written straight into one buffer: built up from the pattern functions' strings it took
    // as long as drawing the symbol, and the check before printing draws every symbol again.
    constexpr qsizetype kEan13Length = 113;
    std::array<char16_t, kEan13Length> out{};
    qsizetype at = 0;
    const auto put = [&out, &at](const QString &part) {
        for (const QChar c : part)
            out[std::size_t(at++)] = c.unicode();
    };
    // The 7 modules of digit d from its row of kDigitPatterns: from 0 the L pattern, from 8 the
    // G pattern; swapped, the L pattern with every module swapped (set C).
    const auto digitModules = [&out, &at](qint16 d, qsizetype from, bool swapped) {
        const char16_t *row = kDigitPatterns[std::size_t(d >= 1 && d <= 9 ? d : 0)] + from;
        for (qsizetype k = 0; k < 7; ++k)
            out[std::size_t(at++)] = swapped ? (row[k] == u'0' ? u'1' : u'0') : row[k];
    };
    const auto digit = [&complete](qsizetype i) {
        return qint16(digitValue(complete[i]).value_or(0));
    };
    put(kQuietZone);
    put(kStartGuard);
    if (complete.size() == 8) {
        for (qsizetype i = 0; i < 4; ++i)
            digitModules(digit(i), 0, false);
        put(kCentreGuard);
        for (qsizetype i = 4; i < 8; ++i)
            digitModules(digit(i), 0, true);
    } else {
        // The first digit has no bars of its own: it is carried by the parity of the left half,
        // the last six bits of its pair in kParityTable, the first of them for digit 2.
        const qsizetype first = complete.isEmpty() ? 0 : digit(0);
        const auto hexValue = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
        const int parity =
            hexValue(kParityTable[2 * first]) * 16 + hexValue(kParityTable[2 * first + 1]);
        for (qsizetype i = 1; i < 7; ++i) {
            const qint16 d = i < complete.size() ? digit(i) : qint16(0);
            const bool even = (parity >> (6 - i)) & 1;
            digitModules(d, even ? 8 : 0, false);
        }
        put(kCentreGuard);
        for (qsizetype i = 7; i < 13; ++i)
            digitModules(i < complete.size() ? digit(i) : qint16(0), 0, true);
    }
    put(kEndGuard);
    put(kQuietZone);
    return QString(reinterpret_cast<const QChar *>(out.data()), at);
}

int widerModulePixels(const DrawingSurface &surface, const QString &text, double left, double right,
                      double limitLeft, double limitRight)
{
    QString jan = text;
    qint16 checkDigit = 0;
    if (janCheckDigit(jan, checkDigit) != kJanOk)
        return 0;
    const bool ean8 = jan.size() == 7;
    const int modules = int(eanModules(jan + QChar(u'0' + checkDigit)).size());
    const ScaleMode saved = surface.scaleMode();
    const std::optional<PixelGeometry> g =
        pixelGeometry(surface, saved, modules, left, 0, right, 0);
    const std::optional<TwipsPerUnit> f = twipsPerUnit(saved);
    const double px = surface.pixelSizeX();
    if (!g || !f || !(px > 0))
        return 0;
    // Physical millimetres per pixel, not the rounded factor the bar positions use.
    const int wide = int(std::ceil(kMinimumModuleMm * kTwipsPerInch / kMmPerInch / px - 1e-9));
    if (g->moduleWidth >= wide)
        return 0;
    const int drawnQuiet = int(kQuietZone.size());
    const double unitsPerPixel = px / f->x;
    const double barsLeft = g->x0 + drawnQuiet * wide;
    const double barsRight = g->x0 + (modules - drawnQuiet) * wide;
    const double quietLeft = barsLeft - (ean8 ? kEan8Quiet : kEan13QuietLeft) * wide;
    const double quietRight = barsRight + (ean8 ? kEan8Quiet : kEan13QuietRight) * wide;
    if (quietLeft < limitLeft / unitsPerPixel - 1e-6
        || quietRight > limitRight / unitsPerPixel + 1e-6)
        return 0;
    return wide;
}

int drawBarcode(DrawingSurface &surface, const QString &text, double left, double top, double right,
                double bottom, int minimumModulePixels)
{
    QString jan = text;
    qint16 checkDigit = 0;
    if (const int result = janCheckDigit(jan, checkDigit); result != kJanOk)
        return result;
    jan += QChar(u'0' + checkDigit);

    const QString modules = eanModules(jan);
    const int b = int(modules.size());
    const ScaleMode saved = surface.scaleMode();

    std::optional<PixelGeometry> g = pixelGeometry(surface, saved, b, left, top, right, bottom);
    if (g && g->moduleWidth < minimumModulePixels)
        g->moduleWidth = minimumModulePixels;
    if (g && g->moduleWidth > 0) {
        surface.setScaleMode(ScaleMode::Pixels);
        // The light modules are one white box under the whole symbol and every bar one box
        // over it: the same pixels as a box per module, in a tenth of the fills.
        const int w = g->moduleWidth;
        surface.fillBoxAt(g->x0, g->y0, b * w - 1, g->height, kWhite);
        QVarLengthArray<SurfaceBox, 32> bars;
        for (int i = 0; i < b;) {
            int end = i;
            while (end < b && moduleColour(modules[end]) == kBlack)
                ++end;
            if (end > i)
                bars.append({double(g->x0 + i * w), double(g->y0), double((end - i) * w - 1),
                             double(g->height)});
            i = end > i ? end : i + 1;
        }
        surface.fillBoxesAt(bars, kBlack);
        surface.setScaleMode(saved);
        return kJanOk;
    }

    // A module narrower than a device pixel, or a unit with no pixel conversion: draw in the
    // surface's own unit, the module width cut down to a hundredth of it.
    const int hundredths = roundHalfEven((right - left) * 100) / b;
    if (hundredths <= 0)
        return kBarcodeTooNarrow;
    const double pitch = hundredths / 100.0;
    // One hundredth is left between modules so that neighbouring boxes never share an edge;
    // at the smallest pitch that would leave nothing of the box, so it keeps its full width.
    const double width = hundredths > 1 ? pitch - 0.01 : pitch;
    for (int i = 0; i < b; ++i)
        surface.fillBoxAt(left + i * pitch, top, width, bottom - top, moduleColour(modules[i]));
    return kJanOk;
}

}  // namespace shelflabels
