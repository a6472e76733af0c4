/*
 * Collects the two rates and the department for a tax rate change, and changes no product itself.
 * The constructor builds the form, and request() reads the fields when called, so it is meant to
 * be called after exec() has returned accepted and before the dialog is destroyed.
 */
#include "window/TaxRateChangeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shelflabels {

TaxRateChangeDialog::TaxRateChangeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("税率の変更"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("税率の変更"), this);
    auto *form = new QFormLayout(box);
    // Both rates get the same whole-percent field, limited to 0 to 100, so request() needs no
    // range check.
    const auto rate = [box](int value) {
        auto *spin = new QSpinBox(box);
        spin->setRange(0, 100);
        spin->setSuffix(QStringLiteral(" %"));
        spin->setValue(value);
        return spin;
    };
    m_from = rate(8);
    m_to = rate(0);
    m_department = new QLineEdit(box);
    m_department->setPlaceholderText(QStringLiteral("空欄ならすべての部門"));
    form->addRow(QStringLiteral("変更前の税率"), m_from);
    form->addRow(QStringLiteral("変更後の税率"), m_to);
    form->addRow(QStringLiteral("部門"), m_department);
    layout->addWidget(box);
    auto *note = new QLabel(QStringLiteral("税抜価格から税込価格を計算し直し、変更した商品を"
                                           "印刷待ちにします。"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("変更する"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Both rates are ints, so their order here must match the struct's; a swap would still compile.
// Left untouched, the form gives 8, 0 and an empty department, which the placeholder describes as
// all departments. Trimming makes a department of only spaces count as empty too.
TaxRateChangeRequest TaxRateChangeDialog::request() const
{
    return {m_from->value(), m_to->value(), m_department->text().trimmed()};
}

}  // namespace shelflabels
