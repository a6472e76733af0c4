#include "products/ProductSource.h"

namespace shelflabels {

namespace {

QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QStringLiteral("「%1」").arg(name));
    return quoted.join(QStringLiteral("、"));
}

// The rows of a sheet after those read for its head. It keeps the workbook its cursor reads.
class SheetRowSource : public ProductRowSource {
public:
    SheetRowSource(std::shared_ptr<Workbook> book, std::unique_ptr<SheetRows> rows,
                   const QString &sheet)
        : m_book(std::move(book)), m_rows(std::move(rows)), m_sheet(sheet)
    {
    }
    ~SheetRowSource() override { m_rows.reset(); }  // before the workbook it reads
    SheetRowSource(const SheetRowSource &) = delete;
    SheetRowSource &operator=(const SheetRowSource &) = delete;

    std::optional<ListRow> next() override
    {
        SheetRow row;
        if (!m_rows->next(row))
            return std::nullopt;
        return sheetListRow(m_sheet, std::move(row));
    }
    QString problem() const override { return m_rows->problem(); }
    qint64 done() const override { return m_rows->done(); }
    qint64 total() const override { return m_rows->total(); }

private:
    std::shared_ptr<Workbook> m_book;
    std::unique_ptr<SheetRows> m_rows;
    QString m_sheet;
};

// The first rows of a sheet, from its header on when one is among its first rows (needHeader
// or not), and rowsAfterHeader more; the cursor is left after them. False when the sheet could
// not be read, or needHeader and no header was found.
bool readHead(SheetRows &rows, const QString &sheet, bool needHeader, int rowsAfterHeader,
              ProductListFile &list, bool &ended)
{
    list.rows.clear();
    list.recognised.reset();
    list.headerRow = 0;
    QList<ListRow> searched;
    SheetRow row;
    ended = false;
    std::optional<std::pair<qsizetype, ColumnMapping>> found;
    // Row by row, so that the header's row ends the search.
    while (!found && searched.size() < kHeaderSearchRows) {
        if (!rows.next(row)) {
            ended = true;
            break;
        }
        searched.append(sheetListRow(sheet, std::move(row)));
        found = findHeader(searched);
    }
    if (!rows.problem().isEmpty())
        return false;
    if (!found && needHeader)
        return false;
    // The title rows above the header are no products and no header.
    const qsizetype from = found ? found->first : 0;
    list.rows = searched.mid(from);
    if (found)
        list.recognised = found->second;
    while (!ended && list.rows.size() < 1 + rowsAfterHeader) {
        if (!rows.next(row)) {
            ended = true;
            break;
        }
        list.rows.append(sheetListRow(sheet, std::move(row)));
    }
    return rows.problem().isEmpty();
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

OpenedSheet openWorkbookSheet(const QString &path, const QString &sheet, int rowsAfterHeader)
{
    OpenedSheet opened;
    ProductSource &source = opened.head;
    ProductListFile &list = source.list;
    QString problem;
    std::shared_ptr<Workbook> book = openWorkbook(path, &problem);
    if (!book) {
        list.problem = problem;
        return opened;
    }
    source.sheetNames = book->sheetNames();
    QList<int> order;  // the sheets to try, and whether each must have a header
    bool needHeader = true;
    if (!sheet.isEmpty()) {
        const int index = int(source.sheetNames.indexOf(sheet));
        if (index < 0) {
            list.problem = QStringLiteral("「%1」にシート「%2」がありません。シートは %3 です。")
                               .arg(path, sheet, quotedNames(source.sheetNames));
            return opened;
        }
        // Asked for by name: without a header the import knows, its first row is the header
        // the column mapping names.
        order.append(index);
        needHeader = false;
    } else {
        for (int i = 0; i < source.sheetNames.size(); ++i)
            order.append(i);
    }
    // Each sheet for its header, then (when none has one) each for its first row.
    for (const bool header : needHeader ? QList<bool>{true, false} : QList<bool>{false}) {
        for (const int index : std::as_const(order)) {
            std::unique_ptr<SheetRows> rows = book->openSheet(index);
            bool ended = false;
            const QString name = source.sheetNames.at(index);
            if (!rows || !readHead(*rows, name, header, rowsAfterHeader, list, ended)) {
                const QString fault = rows ? rows->problem() : book->problem();
                if (!fault.isEmpty()) {
                    list = ProductListFile();
                    list.problem = fault;
                    return opened;
                }
                continue;
            }
            if (list.rows.isEmpty())
                continue;
            source.sheet = name;
            list.readable = true;
            if (!ended)
                opened.rest = std::make_unique<SheetRowSource>(book, std::move(rows), name);
            return opened;
        }
    }
    list = ProductListFile();
    list.problem = sheet.isEmpty()
                       ? QStringLiteral("「%1」のどのシートにも行がありません。").arg(path)
                       : QStringLiteral("「%1」のシート「%2」に行がありません。").arg(path, sheet);
    return opened;
}

ProductSource readProductSource(const QString &path, const QString &sheet)
{
    if (workbookFormatOfFile(path) == WorkbookFormat::NotWorkbook) {
        ProductSource source;
        source.list = readProductListFile(path);
        return source;
    }
    OpenedSheet opened = openWorkbookSheet(path, sheet, 0);
    ProductSource &source = opened.head;
    if (opened.rest) {
        while (std::optional<ListRow> row = opened.rest->next())
            source.list.rows.append(std::move(*row));
        if (!opened.rest->problem().isEmpty()) {
            source.list = ProductListFile();
            source.list.problem = opened.rest->problem();
        }
    }
    return source;
}

}  // namespace shelflabels
