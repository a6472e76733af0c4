#pragma once
// A product list from any file the import reads: a CSV or tab-separated text, or a sheet of a
// workbook. From a workbook the sheet is the one asked for, or else the first whose rows have
// a header the import recognises; rows above the header (a title, a date) are left out.

#include "products/ProductList.h"
#include "products/Spreadsheet.h"

#include <QString>
#include <QStringList>

struct ProductSource {
    ProductListFile list;    // from a workbook: rows and cells named by sheet and cell
    QStringList sheetNames;  // empty for a text list
    QString sheet;           // the sheet read

    bool isWorkbook() const { return !sheetNames.isEmpty(); }
};

// A sheet's row as the import checks it: named "シート「商品」 12 行目", its cells "シート「商品」
// B12".
ListRow sheetListRow(const QString &sheet, SheetRow &&row);

// sheet empty: the first with a recognised header. A workbook that cannot be read whole gives
// nothing but the problem.
ProductSource readProductSource(const QString &path, const QString &sheet = QString());
