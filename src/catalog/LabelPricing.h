#pragma once
// The prices a label prints from what the product master holds: tax-inclusive
// by the product's rate and the shop's rounding, the sale price while today is
// in the sale period, the price before tax, and the unit price from the content
// quantity.

#include "products/Product.h"
#include "products/TaxPrice.h"
#include "sheet/LabelPrices.h"
#include "sheet/LabelSheet.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace shelflabels {

// A content quantity in the unit its unit price is given for: "1.5L" is 1500
// ml.
enum class ContentUnit { Gram, Millilitre, Piece, Sheet, Metre };
struct ContentQuantity {
    // The amount as a decimal: digits / 10^decimals of the unit ("1.5L": 15000 /
    // 10 ml).
    qint64 digits = 0;
    int decimals = 0;
    ContentUnit unit = ContentUnit::Gram;
    bool operator==(const ContentQuantity &) const = default;
};

// "500g", "1.5L", "1000ml", "6個", "10枚", "2m", "1kg", full-width forms and
// blanks allowed; the first amount with a unit in the text (a 規格 such as
// "国産 500g" gives 500 g). Empty when none.
std::optional<ContentQuantity> parseContentQuantity(const QString &text);

// The base a shop gives the unit price for: 100 g, 100 ml, 1 個, 1 枚, 10 m, as
// "100g".
QString unitBaseText(ContentUnit unit);

// The price of the base amount in tenths of a yen, rounded down to the yen, or
// to a tenth of a yen below 10 yen; empty for a quantity of nothing.
std::optional<qint64> unitPriceTenths(qint64 price, const ContentQuantity &quantity);

// Whether today is inside the product's sale period (both ends inclusive; an
// end not given leaves that side open) and it has a sale price.
bool isOnSale(const Product &product, const QDate &today);

// Everything a label prints of the product's prices on the given day.
LabelPrices labelPrices(const Product &product, TaxRounding rounding, const QDate &today);

// The master by JAN, as the caller reaches it; empty for a JAN it does not
// know.
using ProductLookup = std::function<std::optional<Product>(const QString &jan)>;

// Every label's prices, looked up by its JAN; a label whose JAN the master does
// not know (or that has none) keeps the default values and prints as it always
// did.
SheetPrices sheetPrices(const LabelSheet &sheet, const ProductLookup &lookup, TaxRounding rounding,
                        const QDate &today);

}  // namespace shelflabels
