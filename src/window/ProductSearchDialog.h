#pragma once
// 商品検索: a search of the product master as the clerk types, by JAN prefix or any part of the
// maker or product name, up to 100 products in a table; Enter takes the chosen one.

#include "products/Product.h"
#include "products/TaxPrice.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace shelflabels {

class ProductMaster;

// A table of products as both product windows show them: every column as wide as its texts
// (13 digits of a JAN in full, a price no wider than it); the maker and name columns (1 and 2)
// share the rest and elide a long text instead of wrapping it or scrolling sideways.
void fitProductColumns(QTableWidget *table);

class ProductSearchDialog : public QDialog {
    Q_OBJECT

public:
    ProductSearchDialog(ProductMaster &master, TaxRounding rounding, QWidget *parent = nullptr);

    // The product Enter or a double click took; empty until then.
    std::optional<Product> chosen() const { return m_chosen; }
    QLineEdit *searchBox() const { return m_search; }
    QTableWidget *table() const { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchNow();
    void take();

    ProductMaster &m_master;
    TaxRounding m_rounding;
    QLineEdit *m_search;
    QTableWidget *m_table;
    QList<Product> m_hits;
    std::optional<Product> m_chosen;
};

}  // namespace shelflabels
