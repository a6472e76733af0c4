#include "products/ProductSource.h"

namespace {

QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QStringLiteral("「%1」").arg(name));
    return quoted.join(QStringLiteral("、"));
}

// The sheet's rows from its header on when header is set and one is found in the first rows;
// false when the sheet could not be read or (header set) it has no header there.
bool readSheetRows(Workbook &book, int index, bool header, ProductListFile &list)
{
    list.rows.clear();
    list.recognised.reset();
    list.headerRow = 0;
    bool found = !header;
    const QString sheet = book.sheetNames().value(index);
    const bool whole = book.readSheet(index, [&](SheetRow &row) {
        ListRow listRow = sheetListRow(sheet, std::move(row));
        if (!found) {
            if (std::optional<ColumnMapping> mapping = recogniseHeader(listRow.cells)) {
                found = true;
                list.recognised = mapping;
                list.rows.clear();  // the title rows above the header
            } else if (list.rows.size() + 1 >= kHeaderSearchRows) {
                return false;
            }
        }
        list.rows.append(std::move(listRow));
        return true;
    });
    if (!whole)
        return false;
    if (found && header)
        return true;
    if (!header && !list.rows.isEmpty()) {
        list.recognised = recogniseHeader(list.header());
        return true;
    }
    return false;
}

}  // namespace

ListRow sheetListRow(const QString &sheet, SheetRow &&row)
{
    ListRow listRow;
    const QString prefix = QStringLiteral("シート「%1」 ").arg(sheet);
    listRow.rowName = prefix + QStringLiteral("%1 行目").arg(row.number);
    listRow.cellNames.reserve(row.cells.size());
    for (int c = 0; c < row.cells.size(); ++c)
        listRow.cellNames.append(prefix + cellName(c, row.number));
    listRow.cells = std::move(row.cells);
    return listRow;
}

ProductSource readProductSource(const QString &path, const QString &sheet)
{
    ProductSource source;
    if (workbookFormatOfFile(path) == WorkbookFormat::NotWorkbook) {
        source.list = readProductListFile(path);
        return source;
    }
    QString problem;
    const std::unique_ptr<Workbook> book = openWorkbook(path, &problem);
    if (!book) {
        source.list.problem = problem;
        return source;
    }
    source.sheetNames = book->sheetNames();
    ProductListFile &list = source.list;
    int chosen = -1;
    if (!sheet.isEmpty()) {
        chosen = int(source.sheetNames.indexOf(sheet));
        if (chosen < 0) {
            list.problem = QStringLiteral("「%1」にシート「%2」がありません。シートは %3 です。")
                               .arg(path, sheet, quotedNames(source.sheetNames));
            return source;
        }
        // Asked for by name: its header is looked for, and without one its first row is the
        // header the column mapping names.
        if (!readSheetRows(*book, chosen, true, list) && book->problem().isEmpty())
            readSheetRows(*book, chosen, false, list);
    } else {
        for (int i = 0; i < source.sheetNames.size() && chosen < 0; ++i) {
            if (readSheetRows(*book, i, true, list))
                chosen = i;
            else if (!book->problem().isEmpty())
                break;
        }
        // No sheet has a header the import knows: the first with rows, for the mapping dialog.
        for (int i = 0; i < source.sheetNames.size() && chosen < 0 && book->problem().isEmpty();
             ++i) {
            if (readSheetRows(*book, i, false, list))
                chosen = i;
        }
    }
    if (!book->problem().isEmpty()) {
        list = ProductListFile();
        list.problem = book->problem();
        return source;
    }
    if (chosen < 0 || list.rows.isEmpty()) {
        list = ProductListFile();
        list.problem =
            sheet.isEmpty()
                ? QStringLiteral("「%1」のどのシートにも行がありません。").arg(path)
                : QStringLiteral("「%1」のシート「%2」に行がありません。").arg(path, sheet);
        return source;
    }
    source.sheet = source.sheetNames.at(chosen);
    list.readable = true;
    return source;
}
