#pragma once
// The entry window's price elements beyond the six: the sale pattern as its files hold it (what
// closing it compares with), the day sale periods are judged by, and the extras the preview and
// the print draw with, from what the product master says, and which pattern the print uses for
// the products in their sale period. The window keeps the panels and the combo box that shows
// that choice.

#include "pattern/PriceCommands.h"
#include "pattern/PricePattern.h"
#include "render/SheetRenderer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace shelflabels {

class EntryView;
class ProductMasterSession;
class SheetDocument;

class EntryPrices {
public:
    // notice: where the sale pattern's commands leave their notes.
    EntryPrices(SheetDocument &document, EntryView &view, ProductMasterSession &products,
                SaleNotice notice);

    // The day the sale periods are judged by; an invalid date: today.
    void setToday(const QDate &today) { m_today = today; }
    // How long the print waits for the master's answers.
    void setAnswerWait(int ms) { m_answerWaitMs = ms; }

    // Which pattern the next print and the preview use for the products in their sale period.
    PrintPatternChoice printPatternChoice() const { return m_choice; }
    // The choice shown tells of it (the window's combo box follows a choice made elsewhere).
    void setPrintPatternChoice(PrintPatternChoice choice);
    void setChoiceShown(std::function<void(PrintPatternChoice)> shown)
    {
        m_choiceShown = std::move(shown);
    }

    // The Load's part: the price pattern read anew, the sale pattern read again when it is next
    // opened. The message of a damaged file; empty otherwise.
    QString load();

    // 編集するパターン and 特売パターン保存 on the document's sale editing.
    void openSale();
    void closeSale();
    void saveSale();

    // What the labels print beyond the six with the pattern chosen for the print; none when
    // nothing does. Waits a short while for the master's answers it lacks; without them, asks
    // whether to print so, and cancelled says the clerk chose not to.
    std::optional<LabelExtras> labelExtras(bool *cancelled = nullptr);
    // The preview's: the print's, or while the sale pattern is edited, every label's as the sale
    // pattern prints it. Never waits for the master.
    std::optional<LabelExtras> previewExtras();

private:
    std::optional<SalePattern> chosenSalePattern();
    std::optional<LabelExtras> knownExtras(const PricePattern &prices,
                                           const std::optional<SalePattern> &sale,
                                           QStringList &unanswered) const;

    SheetDocument &m_document;
    EntryView &m_view;
    ProductMasterSession &m_products;
    SaleNotice m_notice;
    // The sale pattern as its files hold it, once read or saved: what closing compares with.
    std::optional<SalePattern> m_saleOnDisk;
    QDate m_today;
    PrintPatternChoice m_choice = PrintPatternChoice::Regular;
    std::function<void(PrintPatternChoice)> m_choiceShown;
    QString m_saleNoticeShown;  // a damaged sale pattern is told once
    // A master that answers at all answers a sheet's JANs well within this.
    int m_answerWaitMs = 3000;
};

}  // namespace shelflabels
