#pragma once
// A product list from any file the import reads: a CSV or tab-separated text, or a sheet of a
// workbook. From a workbook the sheet is the one asked for, or else the first whose rows have
// a header the import recognises; rows above the header (a title, a date) are left out.

#include "products/ProductList.h"

#include <QString>
#include <QStringList>

struct ProductSource {
    ProductListFile list;    // from a workbook: each row's line is its row in the sheet
    QStringList sheetNames;  // empty for a text list
    QString sheet;           // the sheet read

    bool isWorkbook() const { return !sheetNames.isEmpty(); }
    // A check's problems as the shop finds them: in a workbook, by sheet and row.
    QStringList named(const QStringList &problems) const;
};

// sheet empty: the first with a recognised header. A workbook that cannot be read whole gives
// nothing but the problem.
ProductSource readProductSource(const QString &path, const QString &sheet = QString());
