#pragma once
// Which column of a product list holds what, asked when its header names none the program
// knows: one choice per field from the list's own first line, and whether that line is a header.

#include "products/ProductList.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;

namespace shelflabels {

class ColumnMappingDialog : public QDialog {
    Q_OBJECT

public:
    ColumnMappingDialog(const QStringList &firstLine, const ColumnMapping &start,
                        QWidget *parent = nullptr);
    ColumnMapping mapping() const;
    QComboBox *choice(ProductColumn column) const { return m_choices[std::size_t(column)]; }
    QCheckBox *headerBox() const { return m_header; }

private:
    std::array<QComboBox *, kProductColumnCount> m_choices{};
    QCheckBox *m_header = nullptr;
};

}  // namespace shelflabels
