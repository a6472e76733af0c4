/*
 * Runs each product dialog modally and hands back what the clerk entered. The methods share one
 * pattern: build the dialog on the stack over m_parent, wait in exec(), and return its value only
 * when it was accepted, nullopt otherwise. Nothing is kept between calls, so each dialog starts
 * from the arguments alone.
 */
#include "window/QtProductDialogs.h"

#include "window/ColumnMappingDialog.h"
#include "window/ProductSearchDialog.h"
#include "window/ProductSettingsDialog.h"
#include "window/ProductSheetsDialog.h"
#include "window/TaxRateChangeDialog.h"

#include <QInputDialog>
#include <QLineEdit>

namespace shelflabels {

std::optional<Product> QtProductDialogs::searchProduct(ProductMaster &master, TaxRounding rounding)
{
    ProductSearchDialog dialog(master, rounding, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists; it is destroyed on return.
    return dialog.chosen();
}

// The current settings come in as const, so edits reach the caller only through the returned
// value.
std::optional<ProductSettings> QtProductDialogs::editSettings(const ProductSettings &current)
{
    ProductSettingsDialog dialog(current, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

std::optional<QList<Product>> QtProductDialogs::chooseSheetProducts(const QList<Product> &products,
                                                                    const QStringList &added,
                                                                    int fromLabel)
{
    ProductSheetsDialog dialog(products, added, fromLabel, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.checked();
}

std::optional<ColumnMapping> QtProductDialogs::mapColumns(const QStringList &firstLine,
                                                          const ColumnMapping &start)
{
    ColumnMappingDialog dialog(firstLine, start, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.mapping();
}

std::optional<QString> QtProductDialogs::askPassword(const QString &prompt)
{
    // getText returns an empty string on cancel as well as for an empty entry; only ok separates
    // them. Confirming an empty field therefore returns an empty password, not nullopt.
    bool ok = false;
    const QString password = QInputDialog::getText(m_parent, QStringLiteral("商品マスタ"), prompt,
                                                   QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return password;
}

std::optional<TaxRateChangeRequest> QtProductDialogs::askTaxRateChange()
{
    TaxRateChangeDialog dialog(m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

}  // namespace shelflabels
