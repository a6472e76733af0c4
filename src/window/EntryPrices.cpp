#include "window/EntryPrices.h"

#include "catalog/PrintExtras.h"
#include "document/SheetDocument.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"
#include "window/ProductMasterSession.h"

namespace shelflabels {

EntryPrices::EntryPrices(SheetDocument &document, EntryView &view, ProductMasterSession &products,
                         SaleNotice notice)
    : m_document(document), m_view(view), m_products(products), m_notice(std::move(notice))
{
}

QString EntryPrices::load()
{
    // The Load starts with the pattern: the sale pattern is read again when it is next opened.
    m_document.saleEditing() = SaleEditing{};
    m_saleOnDisk.reset();
    const PricePatternLoad loaded = loadPricePattern(m_document.prices());
    return loaded.status == PatternLoadStatus::Damaged ? loaded.message : QString();
}

void EntryPrices::openSale()
{
    openSalePattern(m_document.saleEditing(), m_saleOnDisk, m_document.pattern(),
                    m_document.prices(), m_view, m_notice);
}

void EntryPrices::closeSale()
{
    closeSalePattern(m_document.saleEditing(), m_saleOnDisk, m_view, m_notice);
}

void EntryPrices::saveSale()
{
    saveEditedSalePattern(m_document.saleEditing(), m_saleOnDisk, m_view, m_notice);
}

void EntryPrices::setPrintPatternChoice(PrintPatternChoice choice)
{
    m_choice = choice;
    if (m_choiceShown)
        m_choiceShown(choice);
}

std::optional<SalePattern> EntryPrices::chosenSalePattern()
{
    if (m_choice != PrintPatternChoice::Sale)
        return std::nullopt;
    // The sale pattern as the window holds it once opened, changes and all, as the pattern
    // prints with its changes; else as its files hold it.
    std::optional<SalePattern> sale = m_document.saleEditing().pattern;
    if (!sale) {
        sale.emplace();
        const PricePatternLoad loaded =
            loadSalePattern(*sale, m_document.pattern(), m_document.prices());
        if (loaded.status == PatternLoadStatus::Damaged && m_saleNoticeShown != loaded.message) {
            m_saleNoticeShown = loaded.message;
            m_view.dialogs().showMessage(loaded.message, QString(), MessageIcon::Exclamation);
        }
    }
    return sale;
}

std::optional<LabelExtras> EntryPrices::knownExtras(const PricePattern &prices,
                                                    const std::optional<SalePattern> &sale,
                                                    QStringList &unanswered) const
{
    // From what the master has said only: a JAN it has not answered yet prints as one it does
    // not know, and is named in unanswered.
    ProductMasterSession &products = m_products;
    const bool enabled = products.settings().enabled;
    return printExtras(
        m_document.sheet(), prices, sale,
        [&products, &unanswered, enabled](const QString &jan) -> std::optional<Product> {
            if (!enabled || !isValidJan(jan))
                return std::nullopt;
            if (!products.answerIsFresh(jan))
                unanswered.append(jan);
            const std::optional<Product> *known = products.answer(jan);
            return known ? *known : std::nullopt;
        },
        products.settings().rounding, m_today.isValid() ? m_today : QDate::currentDate());
}

std::optional<LabelExtras> EntryPrices::labelExtras(bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    const std::optional<SalePattern> sale = chosenSalePattern();
    QStringList unanswered;
    std::optional<LabelExtras> extras = knownExtras(m_document.prices(), sale, unanswered);
    if (unanswered.isEmpty())
        return extras;
    // The print draws what the master says of every label: asked now, even within a failure's
    // pause, and waited for a short while, not for a server that never answers.
    m_products.askAnswers(unanswered, true);
    m_products.waitForAnswers(unanswered, m_answerWaitMs);
    unanswered.clear();
    extras = knownExtras(m_document.prices(), sale, unanswered);
    if (unanswered.isEmpty())
        return extras;
    const QString text =
        m_products.unreachable()
            ? QStringLiteral("商品マスタに接続できないため、価格表示の要素なしで印刷しますか？\n%1")
                  .arg(m_products.lastFailure())
                  .trimmed()
            : QStringLiteral("商品マスタの応答がないため、価格表示の要素なしで印刷しますか？");
    if (!m_view.dialogs().askChoice(text, QStringLiteral("商品マスタ"), QStringLiteral("印刷する"),
                                    QStringLiteral("印刷しない"))
        && cancelled)
        *cancelled = true;
    return extras;
}

std::optional<LabelExtras> EntryPrices::previewExtras()
{
    // Never waits for the master: the labels it has not answered yet are drawn without their
    // prices and asked of the lookup thread, whose answers redraw the preview once.
    const SaleEditing &editing = m_document.saleEditing();
    QStringList unanswered;
    std::optional<LabelExtras> extras;
    if (!editing.open || !editing.pattern)
        extras = knownExtras(m_document.prices(), chosenSalePattern(), unanswered);
    else
        // The sale pattern being edited: every label as it would print with it, its price
        // elements those of the sale pattern.
        extras = knownExtras(editing.pattern->prices, std::nullopt, unanswered);
    if (!unanswered.isEmpty())
        m_products.askAnswers(unanswered);
    return extras;
}

}  // namespace shelflabels
