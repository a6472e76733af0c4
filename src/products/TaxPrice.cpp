/*
 * Reads price and tax-rate text into integers and works out the tax-inclusive yen for a label.
 * Both parsers pass their text through halfWidth first, so full-width and half-width input meet
 * the same checks, and text they cannot take gives an empty optional. priceForLabel calls
 * taxInclusive only when a product has both net price and rate.
 */
#include "products/TaxPrice.h"

namespace {

// Amounts beyond this are no shelf price, and keep every product below overflowing.
constexpr qint64 kMaxYen = 999'999'999'999LL;

// The forms U+FF01 to U+FF5E lie 0xFEE0 above ASCII, so U+FF11 becomes U+0031, the digit 1. The
// full-width yen sign U+FFE5 is outside that range, so parseYen looks for it itself.
QString halfWidth(const QString &text)
{
    QString s = text.trimmed();
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF01' && u <= u'\uFF5E')
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == u'\u3000')
            c = QChar(u' ');
    }
    return s.trimmed();
}

}  // namespace

QStringList taxRoundingNames()
{
    return {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")};
}

std::optional<TaxRounding> taxRoundingFromName(const QString &name)
{
    const qsizetype i = taxRoundingNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
    // The list index is cast straight to the enum, so captions and enumerators must keep the same
    // order.
    return TaxRounding(i);
}

QString taxRoundingName(TaxRounding rounding) { return taxRoundingNames().at(int(rounding)); }

std::optional<qint64> parseYen(const QString &text)
{
    QString s = halfWidth(text);
    if (s.startsWith(u'\\') || s.startsWith(u'\u00A5') || s.startsWith(u'\uFFE5'))
        s = s.mid(1).trimmed();
    if (s.endsWith(u'円'))
        s = s.chopped(1).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype firstComma = s.indexOf(u',');
    if (firstComma >= 0) {
        // Grouped thousands only: "1,980" and "12,345,678", never "19,80" or ",980".
        const QStringList groups = s.split(u',');
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3)
                return std::nullopt;
        }
        s.remove(u',');
    }
    // Bounds the loop below: twelve digits cannot overflow qint64. Leading zeros count towards the
    // twelve.
    if (s.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > kMaxYen)
        return std::nullopt;
    return value;
}

std::optional<int> parseTaxRate(const QString &text)
{
    QString s = halfWidth(text);
    if (s.endsWith(u'%'))
        s = s.chopped(1).trimmed();
    // Compared as text, so a spelling outside the two lists, such as "08", gives no rate.
    static const QStringList kEight = {QStringLiteral("8"), QStringLiteral("8.0"),
                                       QStringLiteral("0.08")};
    static const QStringList kTen = {QStringLiteral("10"), QStringLiteral("10.0"),
                                     QStringLiteral("0.1"), QStringLiteral("0.10")};
    if (kEight.contains(s))
        return 8;
    if (kTen.contains(s))
        return 10;
    return std::nullopt;
}

qint64 taxInclusive(qint64 net, int ratePercent, TaxRounding rounding)
{
    // In hundredths of a yen: 105 at 8 % is 11340, whole 113 and rest 40, so Down and HalfUp give
    // 113 and Up gives 114.
    const qint64 hundredths = net * (100 + ratePercent);
    const qint64 whole = hundredths / 100;
    const qint64 rest = hundredths % 100;
    switch (rounding) {
    case TaxRounding::Down:
        return whole;
    case TaxRounding::HalfUp:
        return rest >= 50 ? whole + 1 : whole;
    case TaxRounding::Up:
        return rest > 0 ? whole + 1 : whole;
    }
    return whole;
}

QString priceForLabel(const Product &product, TaxRounding rounding)
{
    // The computed amount is plain digits, without commas or a yen sign.
    if (product.netPrice && product.taxRate)
        return QString::number(taxInclusive(*product.netPrice, *product.taxRate, rounding));
    return product.price;
}
