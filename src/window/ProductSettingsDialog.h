#pragma once
// 商品マスタの設定: whether the master is used, the embedded file or a shared PostgreSQL server
// (host, port, database, user; the password is libpq's or asked each session, never kept
// here), and the shop's rounding of tax-inclusive prices.

#include "products/ProductSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace shelflabels {

class ProductSettingsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ProductSettingsDialog(const ProductSettings &settings, QWidget *parent = nullptr);
    ProductSettings settings() const;

private:
    void enableFields();

    ProductSettings m_start;
    QCheckBox *m_enabled;
    QRadioButton *m_sqlite;
    QRadioButton *m_postgres;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QComboBox *m_rounding;
};

}  // namespace shelflabels
