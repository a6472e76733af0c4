/*
 * Implements the ProductDialogs interface with one blocking call per question, each answering with
 * an optional that is empty when the clerk cancels. The only state is the parent widget the
 * dialogs open over.
 */
#pragma once
// The product dialogs as the window shows them: modal Qt dialogs over the entry window.

#include "view/ProductDialogs.h"

class QWidget;

namespace shelflabels {

class QtProductDialogs : public ProductDialogs {
public:
    explicit QtProductDialogs(QWidget *parent) : m_parent(parent) {}

    std::optional<Product> searchProduct(ProductMaster &master, TaxRounding rounding) override;
    std::optional<ProductSettings> editSettings(const ProductSettings &current) override;
    std::optional<QList<Product>> chooseSheetProducts(const QList<Product> &products,
                                                      const QStringList &added,
                                                      int fromLabel) override;
    std::optional<ColumnMapping> mapColumns(const QStringList &firstLine,
                                            const ColumnMapping &start) override;
    // An empty string is an answer, distinct from nullopt for a cancelled prompt.
    std::optional<QString> askPassword(const QString &prompt) override;
    std::optional<TaxRateChangeRequest> askTaxRateChange() override;

private:
    // Not owned: it is only passed on as the dialogs' parent.
    QWidget *m_parent;
};

}  // namespace shelflabels
