#pragma once
// Product dialogs that answer from a script and note what they were shown: each answer is taken
// from the front of its list; an empty list cancels.

#include "products/Product.h"
#include "products/ProductList.h"
#include "products/ProductSettings.h"
#include "view/ProductDialogs.h"

#include <QList>
#include <QStringList>

namespace shelflabels {

class ScriptedProductDialogs : public ProductDialogs {
public:
    QList<std::optional<Product>> searchAnswers;
    QList<std::optional<ProductSettings>> settingsAnswers;
    QList<std::optional<QList<Product>>> sheetAnswers;
    QList<std::optional<ColumnMapping>> mappingAnswers;
    QList<std::optional<QString>> passwordAnswers;
    QList<std::optional<TaxRateChangeRequest>> taxRateAnswers;

    QStringList shown;                  // which dialogs opened, in order
    QList<QList<Product>> sheetOffers;  // the products シートを作る offered
    QList<int> sheetsFrom;              // and the label it would start at

    std::optional<Product> searchProduct(ProductMaster &, TaxRounding) override
    {
        shown.append(QStringLiteral("search"));
        return next(searchAnswers);
    }
    std::optional<ProductSettings> editSettings(const ProductSettings &) override
    {
        shown.append(QStringLiteral("settings"));
        return next(settingsAnswers);
    }
    std::optional<QList<Product>> chooseSheetProducts(const QList<Product> &products,
                                                      const QStringList &, int fromLabel) override
    {
        shown.append(QStringLiteral("sheets"));
        sheetOffers.append(products);
        sheetsFrom.append(fromLabel);
        return next(sheetAnswers);
    }
    std::optional<ColumnMapping> mapColumns(const QStringList &, const ColumnMapping &) override
    {
        shown.append(QStringLiteral("columns"));
        return next(mappingAnswers);
    }
    std::optional<QString> askPassword(const QString &) override
    {
        shown.append(QStringLiteral("password"));
        return next(passwordAnswers);
    }
    std::optional<TaxRateChangeRequest> askTaxRateChange() override
    {
        shown.append(QStringLiteral("taxrate"));
        return next(taxRateAnswers);
    }

private:
    template <typename T> static std::optional<T> next(QList<std::optional<T>> &answers)
    {
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

}  // namespace shelflabels
