#pragma once
// What a print draws beyond the six elements, worked out before anything is drawn: the price
// elements, the texts that fit, the sale pattern when the print chose it, and each label's
// prices from the product master. The print command, the export and the job window use it.

#include "catalog/LabelPricing.h"
#include "pattern/PricePattern.h"
#include "render/SheetRenderer.h"

#include <QDate>
#include <optional>

namespace shelflabels {

// The extras for a sheet, or none when nothing of them changes what it prints (all four
// elements hidden, no text fitting, the regular pattern chosen): then the master is not asked
// and the sheet prints exactly as it always did. sale is the sale pattern when the print chose
// 特売, else none.
std::optional<LabelExtras> printExtras(const LabelSheet &sheet, const PricePattern &prices,
                                       const std::optional<SalePattern> &sale,
                                       const ProductLookup &lookup, TaxRounding rounding,
                                       const QDate &today);

}  // namespace shelflabels
