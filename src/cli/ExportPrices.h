#pragma once
// The export's part of the price elements: the companion file beside data.txt, the sale pattern
// when --pattern 特売 asks for it, and the product master, opened only once a page needs it.

#include "catalog/PrintExtras.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"

#include <QTextStream>
#include <memory>
#include <optional>

namespace shelflabels {

class ExportPrices {
public:
    // Reads the companion file; a damaged one is reported on err and leaves all four hidden.
    ExportPrices(PrintPatternChoice choice, QTextStream &err);
    ~ExportPrices();
    ExportPrices(const ExportPrices &) = delete;
    ExportPrices &operator=(const ExportPrices &) = delete;

    // What the page with this sheet and pattern prints beyond the six; none when nothing does.
    std::optional<LabelExtras> extrasFor(const LabelSheet &sheet, const LayoutPattern &pattern);

    // The price elements as the companion file holds them.
    const PricePattern &prices() const { return m_prices; }
    // The sale pattern for that pattern when 特売 was chosen, else none; a damaged file is
    // reported on err once.
    std::optional<SalePattern> salePattern(const LayoutPattern &pattern);

private:
    void openMaster();
    std::optional<Product> find(const QString &jan);

    PrintPatternChoice m_choice;
    QTextStream &m_err;
    PricePattern m_prices;
    bool m_saleReported = false;
    ProductSettings m_settings;
    std::unique_ptr<ProductMaster> m_master;
    bool m_masterTried = false;
};

}  // namespace shelflabels
