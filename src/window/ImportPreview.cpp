/*
 * Turns a product source that has been read and a column mapping into the texts an import preview
 * shows, without touching a widget. One pass over the mapping picks the source columns and titles
 * them; a second takes the cells of the first rows in that same order.
 */
#include "window/ImportPreview.h"

#include "products/Spreadsheet.h"

namespace shelflabels {

ImportPreview makeImportPreview(const QString &path, const ProductSource &source,
                                const ColumnMapping &mapping)
{
    ImportPreview preview;
    preview.path = path;
    preview.sheetNames = source.sheetNames;
    preview.sheet = source.sheet;
    const ProductListFile &list = source.list;
    const QStringList captions = productColumnCaptions();
    const QStringList header = mapping.firstLineIsHeader ? list.header() : QStringList();
    // The sheet is named above the rows; each row by its number there.
    const QString sheetPrefix = QStringLiteral("シート「%1」 ").arg(source.sheet);
    // Grows in step with columnTitles, so cell n of a preview row stands under title n.
    QList<int> columns;
    for (std::size_t c = 0; c < mapping.columns.size(); ++c) {
        const int field = mapping.columns[c];
        // A negative field is a product column the mapping leaves unfilled: it gets neither title
        // nor cells.
        if (field < 0)
            continue;
        columns.append(field);
        // Columns of a sheet by their letters, as the spreadsheet shows them; of a text list by
        // their place.
        QString from = source.isWorkbook() ? cellName(field, 1).chopped(1)
                                           : QStringLiteral("%1 列目").arg(field + 1);
        // A header shorter than the column, or blank there, leaves the title with the place alone.
        if (field < header.size() && !header.at(field).trimmed().isEmpty())
            from += QStringLiteral(": ") + header.at(field).trimmed();
        preview.columnTitles.append(QStringLiteral("%1 ← %2").arg(captions.value(int(c)), from));
    }
    for (qsizetype r = mapping.firstLineIsHeader ? list.headerRow + 1 : 0;
         r < list.rows.size() && preview.rows.size() < kPreviewRows; ++r) {
        const ListRow &row = list.rows.at(r);
        QStringList cells;
        // value() gives an empty cell where a row is shorter than the mapped column, so the rows
        // stay equally long.
        for (const int field : columns)
            cells.append(row.cells.value(field).trimmed());
        QString name = row.rowName;
        if (source.isWorkbook() && name.startsWith(sheetPrefix))
            name.remove(0, sheetPrefix.size());
        preview.rowNames.append(name);
        preview.rows.append(cells);
    }
    return preview;
}

}  // namespace shelflabels
