#pragma once
// A product list from any file the import reads: a CSV or tab-separated text, or a sheet of a
// workbook. From a workbook the sheet is the one asked for, or else the first whose rows have
// a header the import recognises; rows above the header (a title, a date) are left out.

#include "products/ProductList.h"
#include "products/Spreadsheet.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace shelflabels {

struct ProductSource {
    ProductListFile list;    // from a workbook: rows and cells named by sheet and cell
    QStringList sheetNames;  // empty for a text list
    QString sheet;           // the sheet read

    bool isWorkbook() const { return !sheetNames.isEmpty(); }
};

// A sheet's row as the import checks it: named "シート「商品」 12 行目", its cells
// "シート「商品」 B12".
ListRow sheetListRow(const QString &sheet, SheetRow &&row);

// A workbook's sheet opened for an import: head holds its rows from the header on, and at most
// rowsAfterHeader more, for the mapping and the preview; rest gives the sheet's further rows as
// they are read, so that a sheet is never held whole. rest is null when head holds them all,
// and when the workbook cannot be read (head.list.problem says why).
struct OpenedSheet {
    ProductSource head;
    std::unique_ptr<ProductRowSource> rest;
};

// sheet empty: the first with a recognised header, else the first with rows.
OpenedSheet openWorkbookSheet(const QString &path, const QString &sheet, int rowsAfterHeader);

// The whole list in memory. A workbook that cannot be read whole gives nothing but the problem.
ProductSource readProductSource(const QString &path, const QString &sheet = QString());

}  // namespace shelflabels
