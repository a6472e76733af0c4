/*
 * Opens a product list and runs its rows into the master, or only checks them when no master is
 * given. openProductList puts the first rows in head and hands over the source, already read past
 * them, in rest. importProductList walks the two as one sequence through a pull callback that
 * checks, counts and optionally collects the rows. Both branches use that callback, and the flags
 * it sets tell a cancel from a failed read.
 */
#include "catalog/ProductImport.h"

#include "products/Spreadsheet.h"

#include <QHash>
#include <variant>

namespace shelflabels {

OpenedList openProductList(const QString &path, const QString &sheet)
{
    OpenedList opened;
    if (workbookFormatOfFile(path) != WorkbookFormat::NotWorkbook) {
        // The sheet streams as a text list does: the head for the mapping and the preview.
        OpenedSheet workbook = openWorkbookSheet(path, sheet, kImportPreviewRows);
        opened.head = std::move(workbook.head);
        opened.rest = std::move(workbook.rest);
        return opened;
    }
    ProductListFile &list = opened.head.list;
    auto csv = std::make_unique<CsvRowSource>();
    if (!csv->open(path)) {
        list.problem = csv->problem();
        return opened;
    }
    list.encoding = csv->encoding();
    list.separator = csv->separator();
    // count is the total wanted in list.rows, not a number to add, so the second call only tops up
    // what the header search read.
    const auto readTo = [&](qsizetype count) {
        while (list.rows.size() < count) {
            std::optional<ListRow> row = csv->next();
            if (!row)
                break;
            list.rows.append(std::move(*row));
        }
    };
    readTo(kHeaderSearchRows);
    if (const auto found = findHeader(list.rows)) {
        list.headerRow = found->first;
        list.recognised = found->second;
    }
    // A header at index 2 asks for 2 + 1 + 20 = 23 rows in all; rows the header search read beyond
    // that stay in head.
    readTo(list.headerRow + 1 + kImportPreviewRows);
    // next() gives no row both at the end and on a failure, so the problem tells a short list from
    // a broken one.
    if (!csv->problem().isEmpty()) {
        list.rows.clear();
        list.problem = csv->problem();
        return opened;
    }
    if (list.rows.isEmpty()) {
        list.problem = QStringLiteral("「%1」: 商品リストに行がありません。").arg(path);
        return opened;
    }
    list.readable = true;
    opened.rest = std::move(csv);
    return opened;
}

QString ImportReport::summary() const
{
    return QStringLiteral("追加 %1 件、置き換え %2 件、スキップ %3 件")
        .arg(outcome.added)
        .arg(outcome.replaced)
        .arg(skipped);
}

QString ImportReport::summaryWithProblems(int shown) const
{
    QString text = summary();
    if (problems.isEmpty())
        return text;
    text += QStringLiteral("\n\n") + problems.mid(0, shown).join(u'\n');
    // skipped counts every bad row while problems stops at kProblemsKept, so the remainder comes
    // from skipped: 1500 skipped with 20 shown leaves 1480.
    if (skipped > shown)
        text += QStringLiteral("\nほか %1 行").arg(skipped - shown);
    return text;
}

ImportReport importProductList(ProductMaster *master, OpenedList &list,
                               const ColumnMapping &mapping, const ImportListOptions &options)
{
    ImportReport report;
    const QList<ListRow> &head = list.head.list.rows;
    // A header at index 2 starts the import at index 3, passing over the rows above it too.
    qsizetype next = mapping.firstLineIsHeader ? list.head.list.headerRow + 1 : 0;
    bool cancelled = false;
    QString readProblem;
    qint64 pulled = 0;
    // One product per JAN for the sheets, at the place of its first row.
    QHash<QString, qsizetype> place;
    QList<Product> listed;

    const auto nextRow = [&]() -> std::optional<ListRow> {
        if (next < head.size())
            return head.at(next++);
        if (!list.rest)
            return std::nullopt;
        return list.rest->next();
    };
    const ImportPull pull = [&](ImportRow &out) {
        while (true) {
            // pulled counts skipped rows as well and goes up after this test, so progress is asked
            // before the first row and again after every 1000.
            if (options.progress && pulled % 1000 == 0) {
                const qint64 done = list.rest ? list.rest->done() : qint64(next);
                const qint64 total = list.rest ? list.rest->total() : qint64(head.size());
                if (!options.progress(done, total)) {
                    cancelled = true;
                    return RowPull::Stop;
                }
            }
            ++pulled;
            const std::optional<ListRow> row = nextRow();
            if (!row) {
                if (list.rest && !list.rest->problem().isEmpty()) {
                    // A list that cannot be read to its end is never taken in part.
                    readProblem = list.rest->problem();
                    return RowPull::Stop;
                }
                return RowPull::End;
            }
            auto checked = checkRow(*row, mapping);
            if (QString *problem = std::get_if<QString>(&checked)) {
                ++report.skipped;
                if (report.problems.size() < ImportReport::kProblemsKept)
                    report.problems.append(*problem);
                if (options.onProblem)
                    options.onProblem(*problem);
                continue;
            }
            out = std::move(std::get<ImportRow>(checked));
            if (options.keepProducts) {
                // Rows with the JANs A, B, A leave the third row's product first and B second: the
                // later row wins but keeps the earlier place. listed never shrinks, so the indexes
                // in place stay right.
                const auto found = place.constFind(out.product.jan);
                if (found == place.cend()) {
                    place.insert(out.product.jan, listed.size());
                    listed.append(out.product);
                } else {
                    listed[*found] = out.product;
                }
            }
            return RowPull::Row;
        }
    };
    if (!master) {
        // Checked only: every problem reported, the products kept for sheets.
        ImportRow row;
        RowPull got = RowPull::Row;
        while ((got = pull(row)) == RowPull::Row) {
        }
        // Stop also comes from a failed read, which must not pass for a cancel.
        report.outcome.cancelled = got == RowPull::Stop && cancelled;
        report.outcome.problem = readProblem;
        report.readProblem = readProblem;
        if (readProblem.isEmpty() && !cancelled)
            report.products = listed;
        return report;
    }
    ImportRequest request;
    request.listFields = fieldsOfMapping(mapping);
    request.collectAddedJans = options.keepProducts;
    report.outcome = master->importRows(pull, request);
    // The counts importRows gathered before the read failed are dropped with the rest of its
    // outcome; only the problem is reported.
    if (!readProblem.isEmpty()) {
        report.outcome = ImportOutcome();
        report.outcome.problem = readProblem;
        report.readProblem = readProblem;
        return report;
    }
    report.outcome.cancelled = report.outcome.cancelled && cancelled;
    if (!report.outcome.committed || !options.keepProducts)
        return report;
    // What the master holds now: a list that gives a price alone still makes labels with names.
    QStringList jans;
    jans.reserve(listed.size());
    for (const Product &p : listed)
        jans.append(p.jan);
    // Matched by JAN through place, so the list's order holds whatever order the master answers
    // in. A product it does not return, or a failed lookup, leaves the list's own values.
    if (const std::optional<QList<Product>> stored = master->productsByJans(jans)) {
        for (const Product &p : *stored) {
            const auto found = place.constFind(p.jan);
            if (found != place.cend())
                listed[*found] = p;
        }
    }
    report.products = listed;
    return report;
}

}  // namespace shelflabels
