#pragma once
// シートを作る: the products of a list with a check box each (all, none, those this import
// added), put on the sheet from the current label on in the order of the list.

#include "products/Product.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QTableWidget;
class QLabel;

namespace shelflabels {

class ProductSheetsDialog : public QDialog {
    Q_OBJECT

public:
    ProductSheetsDialog(const QList<Product> &products, const QStringList &added, int fromLabel,
                        QWidget *parent = nullptr);
    // The checked products, in the order of the list.
    QList<Product> checked() const;
    QTableWidget *table() const { return m_table; }

private:
    void check(const std::function<bool(int row)> &which);
    void showCount();

    QList<Product> m_products;
    QTableWidget *m_table;
    QLabel *m_count;
    int m_fromLabel;
};

}  // namespace shelflabels
