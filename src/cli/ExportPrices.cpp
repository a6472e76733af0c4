/*
 * Works out, sheet by sheet, the price data a print adds to its labels, joining the saved price
 * pattern, an optional sale pattern and products looked up by JAN. The product master is opened on
 * the first sheet that needs it and kept for later ones.
 */
#include "cli/ExportPrices.h"

namespace shelflabels {

ExportPrices::ExportPrices(PrintPatternChoice choice, QTextStream &err)
    : m_choice(choice), m_err(err)
{
    const PricePatternLoad loaded = loadPricePattern(m_prices);
    // Line breaks become spaces so that a message stays on one line of the error stream.
    if (loaded.status == PatternLoadStatus::Damaged)
        m_err << QString(loaded.message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
}

ExportPrices::~ExportPrices() = default;

std::optional<LabelExtras> ExportPrices::extrasFor(const LabelSheet &sheet,
                                                   const LayoutPattern &pattern)
{
    if (!changesPrinting(m_prices) && m_choice == PrintPatternChoice::Regular)
        return std::nullopt;  // the six alone: neither the master nor its settings are read
    if (!m_masterTried)
        openMaster();
    // Must follow openMaster(), which also loads the rounding used here, even when the master is
    // disabled.
    return printExtras(
        sheet, m_prices, salePattern(pattern), [this](const QString &jan) { return find(jan); },
        m_settings.rounding, QDate::currentDate());
}

std::optional<SalePattern> ExportPrices::salePattern(const LayoutPattern &pattern)
{
    if (m_choice != PrintPatternChoice::Sale)
        return std::nullopt;
    SalePattern sale;
    const PricePatternLoad loaded = loadSalePattern(sale, pattern, m_prices);
    // The pattern is loaded again for each sheet's layout, but damage is reported once.
    if (loaded.status == PatternLoadStatus::Damaged && !m_saleReported) {
        m_err << QString(loaded.message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
        m_saleReported = true;
    }
    return sale;
}

void ExportPrices::openMaster()
{
    // Set before the attempt, so a master that fails to open is not retried for each sheet.
    m_masterTried = true;
    m_settings = loadProductSettings();
    if (!m_settings.enabled)
        return;
    m_master = std::make_unique<ProductMaster>();
    const MasterOpenResult opened = m_master->open(m_settings.connection);
    if (!opened.message.isEmpty())
        m_err << QString(opened.message).replace(QLatin1Char('\n'), QLatin1Char(' ')) << Qt::endl;
    if (!opened.usable())
        m_master.reset();
}

std::optional<Product> ExportPrices::find(const QString &jan)
{
    // Null when the master is disabled or unusable; each lookup then finds no product and printing
    // continues.
    if (!m_master)
        return std::nullopt;
    return m_master->find(jan);
}

}  // namespace shelflabels
