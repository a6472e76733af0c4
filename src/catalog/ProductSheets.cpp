/*
 * Turns products into label records and back, and spreads a long product list over numbered sheet
 * files. writeSheetFiles first builds every sheet and path in memory, then looks at all the
 * targets, and only then writes, so a refused target leaves no file changed.
 */
#include "catalog/ProductSheets.h"

#include "files/LabelFile.h"

#include <QDir>
#include <QFileInfo>

namespace shelflabels {

LabelRecord labelFromProduct(const Product &product, TaxRounding rounding)
{
    LabelRecord r;
    r.jan = product.jan;
    r.maker = product.maker;
    r.productName = product.productName;
    r.spec = product.spec;
    r.lot = product.lot;
    r.price = priceForLabel(product, rounding);
    return r;
}

QList<Product> productsOnSheet(const LabelSheet &sheet)
{
    QList<Product> products;
    for (const LabelRecord &r : sheet.records) {
        if (!isValidJan(r.jan))
            continue;
        Product p;
        p.jan = normaliseJan(r.jan);
        p.maker = r.maker;
        p.productName = r.productName;
        p.spec = r.spec;
        p.lot = r.lot;
        p.price = r.price;
        products.append(p);
    }
    return products;
}

qsizetype fillSheetFrom(LabelSheet &sheet, int from, const QList<Product> &products,
                        TaxRounding rounding)
{
    qsizetype placed = 0;
    // A start below 1 counts as 1, and one past the last label places nothing. Starting at 29 with
    // five products fills 29 and 30 and returns 2, the index of the first product left over.
    for (int n = std::max(from, 1); n <= kLabelCount && placed < products.size(); ++n)
        record(sheet, n) = labelFromProduct(products.at(placed++), rounding);
    return placed;
}

QString furtherSheetPath(const QString &firstPath, int n)
{
    const QFileInfo info(firstPath);
    // Only the last suffix is split off: a.b.csv with n = 2 becomes a.b-2.csv in the same folder.
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(
        QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(suffix));
}

SheetFilesOutcome writeSheetFiles(const QString &namePath, int firstNumber,
                                  const QList<Product> &products, const LayoutPattern &pattern,
                                  TaxRounding rounding, bool numberFirst)
{
    SheetFilesOutcome outcome;
    QList<LabelSheet> sheets;
    QStringList paths;
    // With 30 labels a sheet, 65 products start sheets at 0, 30 and 60, the last holding five;
    // firstNumber 2 numbers them 2, 3 and 4. No products means no files and no problem.
    for (qsizetype i = 0; i < products.size(); i += kLabelCount) {
        LabelSheet sheet;
        fillSheetFrom(sheet, 1, products.mid(i, kLabelCount), rounding);
        const int number = firstNumber + int(i / kLabelCount);
        paths.append(number == 1 && !numberFirst ? namePath : furtherSheetPath(namePath, number));
        sheets.append(sheet);
    }
    for (const QString &path : paths) {
        // Only NotLabelFile refuses; a label file that reads as damaged may be replaced.
        if (QFileInfo::exists(path)
            && readLabelFile(path, pattern).status == LabelFileStatus::NotLabelFile) {
            outcome.problem = QStringLiteral("「%1」はラベルデータファイルではないため、"
                                             "上書きしません。シートは一枚も書いていません。")
                                  .arg(QDir::toNativeSeparators(path));
            return outcome;
        }
    }
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const LabelFileWriteResult result = writeLabelFile(paths.at(i), sheets.at(i), pattern);
        if (!result.written) {
            // Sheets written before the failure stay on disk and are listed in outcome.written.
            outcome.problem = result.problem;
            return outcome;
        }
        outcome.written.append(paths.at(i));
    }
    return outcome;
}

}  // namespace shelflabels
