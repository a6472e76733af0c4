#pragma once
// 税率の変更: the rate the products have, the rate they take, and one department or all.

#include "view/ProductDialogs.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace shelflabels {

class TaxRateChangeDialog : public QDialog {
public:
    explicit TaxRateChangeDialog(QWidget *parent);
    TaxRateChangeRequest request() const;

private:
    QSpinBox *m_from;
    QSpinBox *m_to;
    QLineEdit *m_department;
};

}  // namespace shelflabels
