#pragma once
// Tax-inclusive prices as labels must show them: integer yen, rounded the way the shop rounds.

#include "products/Product.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace shelflabels {

enum class TaxRounding { Down, HalfUp, Up };  // 切り捨て, 四捨五入, 切り上げ

// The captions in the order of the enum, for settings and menus.
QStringList taxRoundingNames();
std::optional<TaxRounding> taxRoundingFromName(const QString &name);
QString taxRoundingName(TaxRounding rounding);

// A price as lists and clerks write it: "1980", "1,980", "１，９８０", "¥1,980", "1980円",
// blanks around. Commas must group thousands. Empty for anything else, or a negative or
// absurdly large amount.
std::optional<qint64> parseYen(const QString &text);
// A rate as lists write it: "10", "8", "10%", "８％", "0", "0.08", and the words shops use:
// 非課税 (0 %), 軽減 or ※ (the reduced 8 %), 標準 (10 %). Any whole percent 0..100; empty for
// anything else.
std::optional<int> parseTaxRate(const QString &text);

// net yen plus ratePercent, in integers: no floating-point amount is ever rounded.
qint64 taxInclusive(qint64 net, int ratePercent, TaxRounding rounding);

// What a label's price box gets from a product: for a price listed before tax, the amount with
// tax from the tax-exclusive price and rate; otherwise the price as it was listed, or computed
// from the tax-exclusive one when none was listed. The product master's queries compute the
// same in SQL (ProductMaster::waitingProducts), so the two must change together.
QString priceForLabel(const Product &product, TaxRounding rounding);
// The sale price in the form the label shows it (with tax), or empty when there is none.
QString salePriceForLabel(const Product &product, TaxRounding rounding);

}  // namespace shelflabels
