#pragma once
// What the product master says of a label's prices, worked out before anything is drawn: the
// renderer takes these plain values and never asks the master itself.

#include "sheet/LabelSheet.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace shelflabels {

struct LabelPrices {
    bool known = false;                  // the master knows the label's JAN
    std::optional<qint64> price;         // tax-inclusive yen that prints: the sale price in a sale
    std::optional<qint64> netPrice;      // the same price before tax, when it is known
    std::optional<int> taxRate;          // percent
    bool reducedRate = false;            // a rate below the standard one (軽減税率)
    bool onSale = false;                 // today is inside the product's sale period
    std::optional<qint64> regularPrice;  // tax-inclusive, in a sale
    // The base amount the unit price is for ("100g", "1個") and the price of it in tenths of
    // a yen, already rounded down as it prints; no base when the quantity is unknown.
    QString unitBase;
    qint64 unitPriceTenths = 0;
    // In a sale, the before-tax and unit prices of the regular price: what a label prints
    // beside its regular price when the 特売 element is not shown.
    std::optional<qint64> regularNetPrice;
    qint64 regularUnitPriceTenths = 0;

    bool operator==(const LabelPrices &) const = default;
};

// One per label, slot k for label k + 1.
using SheetPrices = std::array<LabelPrices, kLabelCount>;

}  // namespace shelflabels
