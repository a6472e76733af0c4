#pragma once
// Between the product master and the sheet: the label a product gives, the products a sheet's
// labels give back, the sheet filled from a label on, and further sheets as label data files
// named after the first (NAME.csv, NAME-2.csv, ...).

#include "pattern/LayoutPattern.h"
#include "products/Product.h"
#include "products/TaxPrice.h"
#include "sheet/LabelSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shelflabels {

LabelRecord labelFromProduct(const Product &product, TaxRounding rounding);
// The labels of the sheet with a valid JAN, as the master stores them.
QList<Product> productsOnSheet(const LabelSheet &sheet);
// Puts the products into labels from, from + 1, ... 30; returns how many fitted.
qsizetype fillSheetFrom(LabelSheet &sheet, int from, const QList<Product> &products,
                        TaxRounding rounding);

// NAME.csv -> NAME-2.csv for n = 2; a name without a suffix gets the label files' ".csv".
QString furtherSheetPath(const QString &firstPath, int n);

struct SheetFilesOutcome {
    QStringList written;
    QString problem;  // empty when every file was written
};

// The products as sheets of 30 from label 1 on, numbered from firstNumber: number n is
// furtherSheetPath(namePath, n), and number 1 namePath itself unless numberFirst. Every target is
// looked at before anything is written: an existing file that is not a label data file (the product
// list itself, say) is never replaced.
SheetFilesOutcome writeSheetFiles(const QString &namePath, int firstNumber,
                                  const QList<Product> &products, const LayoutPattern &pattern,
                                  TaxRounding rounding, bool numberFirst = false);

}  // namespace shelflabels
