// 税率の変更 from the ファィル menu: the rates asked for through the product dialogs, the change
// made by the master, its count told as the command line tells it.

#include "catalog/TaxRateChange.h"
#include "products/ProductMaster.h"
#include "view/Dialogs.h"
#include "view/ProductDialogs.h"
#include "window/EntryProducts.h"
#include "window/LabelEntryForm.h"
#include "window/ProductMasterSession.h"

namespace shelflabels {

void LabelEntryForm::changeTaxRate()
{
    const QString title = QStringLiteral("税率の変更");
    if (!m_products->session().settings().enabled) {
        m_dialogs->showMessage(QStringLiteral("商品マスタを使わない設定になっています。"), title,
                               MessageIcon::Information);
        return endInJanBox();
    }
    ProductMaster *master = m_products->session().master();
    if (!master)
        return endInJanBox();
    const std::optional<TaxRateChangeRequest> asked = productDialogs().askTaxRateChange();
    if (!asked)
        return endInJanBox();
    const std::optional<qint64> changed = master->changeTaxRate(
        asked->from, asked->to, asked->department, m_products->session().settings().rounding);
    m_products->session().masterWritten();
    if (!changed)
        m_dialogs->showMessage(
            QStringLiteral("税率を変更できませんでした。\n%1").arg(master->lastError()), title,
            MessageIcon::Critical);
    else
        m_dialogs->showMessage(
            taxRateChangeSummary(asked->from, asked->to, asked->department, *changed), title,
            MessageIcon::Information);
    endInJanBox();
}

}  // namespace shelflabels
