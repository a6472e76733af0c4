#pragma once
// The dialogs of the product workflows: 商品検索, the master's settings, the products a list's
// sheets are made of, the columns of a list the program does not know and a server's password. A
// cancelled dialog is an empty optional. The window's are Qt dialogs; tests script the answers.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace shelflabels {

class ProductMaster;
struct ColumnMapping;
struct Product;
struct ProductSettings;

enum class TaxRounding;

// 税率の変更 as the clerk asked for it: products at rate `from` take rate `to`, of one
// department or (empty) all.
struct TaxRateChangeRequest {
    int from = 8;
    int to = 0;
    QString department;
};

class ProductDialogs {
public:
    virtual ~ProductDialogs() = default;

    // 商品検索 over the master: the product the clerk took, its price shown with rounding.
    virtual std::optional<Product> searchProduct(ProductMaster &master, TaxRounding rounding) = 0;
    // 商品マスタの設定, opened on the settings in use.
    virtual std::optional<ProductSettings> editSettings(const ProductSettings &current) = 0;
    // シートを作る: which of the products go onto labels from fromLabel on; the added ones
    // (their JANs) are new to the master.
    virtual std::optional<QList<Product>> chooseSheetProducts(const QList<Product> &products,
                                                              const QStringList &added,
                                                              int fromLabel) = 0;
    // The product columns of a list whose first line the program does not recognise.
    virtual std::optional<ColumnMapping> mapColumns(const QStringList &firstLine,
                                                    const ColumnMapping &start) = 0;
    // The password of a master on a server, asked with the prompt.
    virtual std::optional<QString> askPassword(const QString &prompt) = 0;
    // 税率の変更: the old and the new rate and the department, 0..100 each.
    virtual std::optional<TaxRateChangeRequest> askTaxRateChange() = 0;
};

}  // namespace shelflabels
