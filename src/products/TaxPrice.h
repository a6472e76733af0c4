#pragma once
// Tax-inclusive prices as labels must show them: integer yen, rounded the way the shop rounds.

#include "products/Product.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

enum class TaxRounding { Down, HalfUp, Up };  // 切り捨て, 四捨五入, 切り上げ

// The captions in the order of the enum, for settings and menus.
QStringList taxRoundingNames();
std::optional<TaxRounding> taxRoundingFromName(const QString &name);
QString taxRoundingName(TaxRounding rounding);

// A price as lists and clerks write it: "1980", "1,980", "１，９８０", "¥1,980", "1980円",
// blanks around. Commas must group thousands. Empty for anything else, or a negative or
// absurdly large amount.
std::optional<qint64> parseYen(const QString &text);
// "8", "10", "8%", "８％", "0.08", "0.1"; only the two rates in use (8 and 10) are taken.
std::optional<int> parseTaxRate(const QString &text);

// net yen plus ratePercent, in integers: no floating-point amount is ever rounded.
qint64 taxInclusive(qint64 net, int ratePercent, TaxRounding rounding);

// What a label's price box gets from a product: the tax-inclusive amount when the master knows
// the tax-exclusive price and rate, otherwise the price as it was given.
QString priceForLabel(const Product &product, TaxRounding rounding);
