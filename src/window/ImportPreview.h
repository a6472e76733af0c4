#pragma once
// What an import from the window shows before it starts: the first rows of the list as they
// will be read, under the product columns they go to, and (for a workbook) the sheet, which the
// user may change. The import starts only when the answer is to import.

#include "products/ProductSource.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace shelflabels {

inline constexpr int kPreviewRows = 20;

struct ImportPreview {
    QString path;
    QStringList sheetNames;  // empty for a text list
    QString sheet;
    // One column per product column the mapping fills: "品名 ← B: 商品名".
    QStringList columnTitles;
    QStringList rowNames;     // "12" for the row or line each preview row comes from
    QList<QStringList> rows;  // the cells under columnTitles, as they will be read
};

ImportPreview makeImportPreview(const QString &path, const ProductSource &source,
                                const ColumnMapping &mapping);

struct ImportPreviewAnswer {
    enum class Kind { Import, Cancel, OtherSheet };
    Kind kind = Kind::Cancel;
    QString sheet;  // OtherSheet: the sheet to show instead
};

class ImportPreviewDialog {
public:
    virtual ~ImportPreviewDialog() = default;
    virtual ImportPreviewAnswer confirm(const ImportPreview &preview) = 0;
};

}  // namespace shelflabels
