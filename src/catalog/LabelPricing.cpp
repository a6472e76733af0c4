#include "catalog/LabelPricing.h"

namespace shelflabels {

namespace {

// The standard rate; a lower one is reduced and gets the mark.
constexpr int kStandardRate = 10;
// Far past any content a shelf label gives; keeps the products below
// overflowing.
constexpr qint64 kMaxDigits = 999'999'999LL;
constexpr int kMaxDecimals = 3;

struct UnitName {
    const char16_t *name;  // as written after NFKC and case folding
    ContentUnit unit;
    qint64 factor;  // amounts of the unit per one of the name
};
// Longer names first, so that "ml" is not taken for "m" and "kg" not for "g".
constexpr UnitName kUnitNames[] = {
    {u"kg", ContentUnit::Gram, 1000},     {u"mg", ContentUnit::Gram, 0},
    {u"ml", ContentUnit::Millilitre, 1},  {u"cc", ContentUnit::Millilitre, 1},
    {u"cm", ContentUnit::Metre, 0},       {u"mm", ContentUnit::Metre, 0},
    {u"g", ContentUnit::Gram, 1},         {u"l", ContentUnit::Millilitre, 1000},
    {u"m", ContentUnit::Metre, 1},        {u"個", ContentUnit::Piece, 1},
    {u"枚", ContentUnit::Sheet, 1},       {u"本", ContentUnit::Piece, 1},
    {u"ℓ", ContentUnit::Millilitre, 1000}};

qint64 baseAmount(ContentUnit unit)
{
    switch (unit) {
    case ContentUnit::Gram:
    case ContentUnit::Millilitre:
        return 100;
    case ContentUnit::Metre:
        return 10;
    case ContentUnit::Piece:
    case ContentUnit::Sheet:
        break;
    }
    return 1;
}

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

std::optional<ContentQuantity> parseContentQuantity(const QString &text)
{
    const QString s = text.normalized(QString::NormalizationForm_KC).toLower();
    for (qsizetype i = 0; i < s.size();) {
        if (!s.at(i).isDigit() || s.at(i).unicode() > u'9') {
            ++i;
            continue;
        }
        // An amount: digits, at most one decimal point with digits after it.
        qint64 digits = 0;
        int decimals = 0;
        bool point = false, tooLong = false;
        qsizetype j = i;
        for (; j < s.size(); ++j) {
            const QChar c = s.at(j);
            if (c >= u'0' && c <= u'9') {
                // Past the limit the amount is refused anyway; stop before it could overflow.
                if (!tooLong)
                    digits = digits * 10 + (c.unicode() - u'0');
                if (point)
                    ++decimals;
                tooLong = tooLong || digits > kMaxDigits;
            } else if (c == u'.' && !point && j + 1 < s.size() && s.at(j + 1) >= u'0'
                       && s.at(j + 1) <= u'9') {
                point = true;
            } else if (c == u',' && !point && j + 3 < s.size() && s.at(j + 1).isDigit()) {
                continue;  // thousands: "1,000ml"
            } else {
                break;
            }
        }
        qsizetype k = j;
        while (k < s.size() && s.at(k).isSpace())
            ++k;
        const QStringView rest = QStringView(s).mid(k);
        for (const UnitName &u : kUnitNames) {
            const QStringView name(u.name);
            if (!rest.startsWith(name))
                continue;
            // A letter straight after it makes it another word ("5gal", "2mg" is
            // taken above).
            const qsizetype after = k + name.size();
            if (name.at(0).isLetter() && name.at(0).unicode() < 0x80 && after < s.size()
                && s.at(after).unicode() < 0x80 && s.at(after).isLetter())
                continue;
            if (u.factor == 0 || tooLong || digits == 0 || decimals > kMaxDecimals)
                return std::nullopt;
            ContentQuantity q{digits * u.factor, decimals, u.unit};
            // "1.5L" is 1500.0 ml: the decimals the factor takes up are dropped.
            while (q.decimals > 0 && q.digits % 10 == 0) {
                q.digits /= 10;
                --q.decimals;
            }
            return q;
        }
        i = j;
    }
    return std::nullopt;
}

QString unitBaseText(ContentUnit unit)
{
    switch (unit) {
    case ContentUnit::Gram:
        return QStringLiteral("100g");
    case ContentUnit::Millilitre:
        return QStringLiteral("100ml");
    case ContentUnit::Piece:
        return QStringLiteral("1個");
    case ContentUnit::Sheet:
        return QStringLiteral("1枚");
    case ContentUnit::Metre:
        return QStringLiteral("10m");
    }
    return {};
}

std::optional<qint64> unitPriceTenths(qint64 price, const ContentQuantity &q)
{
    if (q.digits <= 0 || price < 0)
        return std::nullopt;
    // price * base / (digits / 10^decimals), in tenths, in integers: nothing is
    // rounded but the one rounding down at the end. A price below a trillion yen,
    // a base of at most 100 and three decimals stay below 2^63.
    if (q.decimals > kMaxDecimals)
        return std::nullopt;
    const qint64 tenths = price * baseAmount(q.unit) * 10 * powerOfTen(q.decimals) / q.digits;
    return tenths >= 100 ? tenths / 10 * 10 : tenths;
}

bool isOnSale(const Product &product, const QDate &today)
{
    if (!product.salePrice)
        return false;
    if (!product.saleFrom.isValid() && !product.saleTo.isValid())
        return false;  // a sale price without any period is no sale of today
    if (product.saleFrom.isValid() && today < product.saleFrom)
        return false;
    return !(product.saleTo.isValid() && today > product.saleTo);
}

LabelPrices labelPrices(const Product &product, TaxRounding rounding, const QDate &today)
{
    LabelPrices p;
    p.known = true;
    p.taxRate = product.taxRate;
    p.reducedRate = product.taxRate && *product.taxRate > 0 && *product.taxRate < kStandardRate;
    // The price and the sale price are in one form: before tax when the master
    // holds the price before tax and the rate, else as given, tax included.
    const bool beforeTax = product.netPrice && product.taxRate;
    const auto inclusive = [&](qint64 amount) {
        return beforeTax ? taxInclusive(amount, *product.taxRate, rounding) : amount;
    };
    std::optional<qint64> regularNet;
    std::optional<qint64> regular;
    if (beforeTax) {
        regularNet = *product.netPrice;
        regular = inclusive(*product.netPrice);
    } else {
        regular = parseYen(product.price);
    }
    p.price = regular;
    p.netPrice = regularNet;
    if (isOnSale(product, today)) {
        p.onSale = true;
        p.regularPrice = regular;
        p.regularNetPrice = regularNet;
        p.price = inclusive(*product.salePrice);
        p.netPrice = beforeTax ? std::optional<qint64>(*product.salePrice) : std::nullopt;
    }
    QString content = product.content.trimmed();
    if (!content.isEmpty() && !product.unit.trimmed().isEmpty() && !parseContentQuantity(content))
        content += product.unit.trimmed();  // "500" with the unit "g" in a column of its own
    std::optional<ContentQuantity> quantity = parseContentQuantity(content);
    if (!quantity && content.isEmpty())
        quantity = parseContentQuantity(product.spec);
    if (quantity && p.price)
        if (const std::optional<qint64> tenths = unitPriceTenths(*p.price, *quantity)) {
            p.unitBase = unitBaseText(quantity->unit);
            p.unitPriceTenths = *tenths;
        }
    if (quantity && p.onSale && p.regularPrice)
        if (const std::optional<qint64> tenths = unitPriceTenths(*p.regularPrice, *quantity))
            p.regularUnitPriceTenths = *tenths;
    return p;
}

SheetPrices sheetPrices(const LabelSheet &sheet, const ProductLookup &lookup, TaxRounding rounding,
                        const QDate &today)
{
    SheetPrices prices{};
    if (!lookup)
        return prices;
    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelRecord &r = record(sheet, n);
        if (r.jan.isEmpty() || r.productName.isEmpty())
            continue;
        if (const std::optional<Product> product = lookup(r.jan))
            prices[std::size_t(n - 1)] = labelPrices(*product, rounding, today);
    }
    return prices;
}

}  // namespace shelflabels
