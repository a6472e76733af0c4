/*
 * Pairs a sheet's price settings and optional sale pattern with the prices looked up for its
 * labels, or gives nothing, before any lookup, when neither changes the print.
 */
#include "catalog/PrintExtras.h"

namespace shelflabels {

std::optional<LabelExtras> printExtras(const LabelSheet &sheet, const PricePattern &prices,
                                       const std::optional<SalePattern> &sale,
                                       const ProductLookup &lookup, TaxRounding rounding,
                                       const QDate &today)
{
    if (!changesPrinting(prices) && !sale)
        return std::nullopt;
    return LabelExtras{prices, sheetPrices(sheet, lookup, rounding, today), sale};
}

}  // namespace shelflabels
