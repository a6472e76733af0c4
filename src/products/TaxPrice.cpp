/*
 * Turns the yen amounts and tax rates found in lists into integers, and computes the amounts with
 * tax that a label prints. Both parsers put their text through halfWidth first and return nothing
 * for a text they do not fully understand, so a doubtful amount is not guessed at. The two label
 * functions choose between a listed amount and one computed by taxInclusive, which takes the
 * shop's rounding as an argument. Nothing here keeps state.
 */
#include "products/TaxPrice.h"

namespace shelflabels {

namespace {

// Amounts beyond this are no shelf price, and keep every product below overflowing.
constexpr qint64 kMaxYen = 999'999'999'999LL;

// U+FF01 to U+FF5E lie exactly 0xFEE0 above ASCII 0x21 to 0x7E, so '１' (0xFF11) becomes '1'
// (0x31). The full-width yen sign lies outside that block and stays as it is, which is why
// parseYen tests for it.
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

// The position in the list is cast to the enum, so taxRoundingNames must keep the order Down,
// HalfUp, Up.
std::optional<TaxRounding> taxRoundingFromName(const QString &name)
{
    const qsizetype i = taxRoundingNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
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
    // Counted once the commas are gone. Twelve digits cannot overflow the qint64 built up below.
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
    s.remove(u' ');
    if (s == QStringLiteral("非課税") || s == QStringLiteral("免税"))
        return 0;
    if (s == QStringLiteral("軽減") || s == QStringLiteral("※") || s == QStringLiteral("軽"))
        return 8;
    if (s == QStringLiteral("標準"))
        return 10;
    const bool percent = s.endsWith(u'%');
    if (percent)
        s.chop(1);
    // The length limit also keeps toLongLong and the multiplication by 10000 within range.
    if (s.isEmpty() || s.size() > 8)
        return std::nullopt;
    const qsizetype point = s.indexOf(u'.');
    const QString whole = point < 0 ? s : s.left(point);
    const QString fraction = point < 0 ? QString() : s.mid(point + 1);
    if (whole.isEmpty() || (point >= 0 && fraction.isEmpty()))
        return std::nullopt;
    for (const QChar c : whole + fraction) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Hundredths of a percent, in integers: "0.08" is a fraction (8 %), "8.0" a percent.
    qint64 value = whole.toLongLong() * 10000;
    // Four decimal places are kept in the integer: "8.5" becomes 80000 + 5000 = 85000. Further
    // digits are accepted only when they are zeros.
    QString digits = fraction.left(4);
    while (digits.size() < 4)
        digits += u'0';
    for (qsizetype i = 4; i < fraction.size(); ++i) {
        if (fraction.at(i) != u'0')
            return std::nullopt;
    }
    value += digits.toLongLong();
    // "0.08" gives 800, then 80000, which is 8 %. With a percent sign "0.08%" stays 800 and is
    // refused below as no whole percent.
    if (!percent && whole.toLongLong() == 0 && value > 0)
        value *= 100;  // a fraction of one, as spreadsheets keep a percent cell
    if (value % 10000 != 0 || value > qint64(100) * 10000)
        return std::nullopt;
    return int(value / 10000);
}

// 103 yen at 8 % is 11124 hundredths, so whole is 111 and rest 24: Down and HalfUp give 111, Up
// gives 112.
qint64 taxInclusive(qint64 net, int ratePercent, TaxRounding rounding)
{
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

// A rate of 0 % counts as known, since the test asks whether a value is there and not what it is.
QString priceForLabel(const Product &product, TaxRounding rounding)
{
    const bool computable = product.netPrice && product.taxRate;
    if (computable && (!product.priceIncludesTax || product.price.isEmpty()))
        return QString::number(taxInclusive(*product.netPrice, *product.taxRate, rounding));
    return product.price;
}

QString salePriceForLabel(const Product &product, TaxRounding rounding)
{
    if (!product.salePrice)
        return {};
    if (!product.priceIncludesTax && product.taxRate)
        return QString::number(taxInclusive(*product.salePrice, *product.taxRate, rounding));
    return QString::number(*product.salePrice);
}

}  // namespace shelflabels
