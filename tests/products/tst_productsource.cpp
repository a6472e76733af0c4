// A product list from a workbook as the import reads it: the sheet with the header (or the one
// named), the header found below a title, the rows from the writers all alike, problems named
// by sheet, and a workbook that cannot be read giving nothing.

#include "SpreadsheetFixtures.h"
#include "products/ProductSource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace shelflabels;

namespace {

QStringList rowTexts(const ProductListFile &list)
{
    QStringList rows;
    for (const ListRow &row : list.rows)
        rows.append(row.rowName + u':' + row.cells.join(u'|'));
    return rows;
}

}  // namespace

class TestProductSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstSheetWithHeader_data();
    void firstSheetWithHeader();
    void sheetByName();
    void refused_data();
    void refused();
    void textListsAsBefore();
    void restStreamsTheSheet_data();
    void restStreamsTheSheet();
    void posExportInEveryFormat();

private:
    QTemporaryDir m_dir;
    SpreadsheetFixtures m_fixtures;
};

void TestProductSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = makeSpreadsheetFixtures(m_dir);
}

void TestProductSource::firstSheetWithHeader_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "calc.xlsx";
    QTest::newRow("ods") << "calc.ods";
    QTest::newRow("xls") << "calc.xls";
}

void TestProductSource::firstSheetWithHeader()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    // The notes sheet comes first and names no column: the products' sheet is read, from its
    // header on row 3, the title above it left out.
    const ProductSource source = readProductSource(m_fixtures.path(file));
    QVERIFY2(source.list.readable, qPrintable(source.list.problem));
    QCOMPARE(source.sheetNames, QStringList({QStringLiteral("メモ"), QStringLiteral("商品")}));
    QCOMPARE(source.sheet, QStringLiteral("商品"));
    QVERIFY(source.list.recognised);
    QCOMPARE((*source.list.recognised)[ProductColumn::Jan], 0);
    QCOMPARE((*source.list.recognised)[ProductColumn::Price], 2);
    const QStringList rows = rowTexts(source.list);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.first(),
             QStringLiteral("シート「商品」 3 行目:JAN|品名|売価|税区分|税率|販売開始日"));
    QCOMPARE(
        rows.at(1),
        QStringLiteral("シート「商品」 4 行目:4901234567894|緑茶 500ml|128|外税|8|2027-01-15"));
    QCOMPARE(
        rows.last(),
        QStringLiteral("シート「商品」 9 行目:4901234567890|チェックデジット違い|100|外税|10"));

    const ProductListCheck check = checkProductList(source.list, *source.list.recognised);
    // Named by the cell, as the shop finds it in the sheet.
    QCOMPARE(check.problems,
             QStringList(QStringLiteral("シート「商品」 A9: JAN のチェックデジットが違います")));
    QCOMPARE(source.list.rows.at(1).cellName(1), QStringLiteral("シート「商品」 B4"));
}

void TestProductSource::sheetByName()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    // A sheet without a header the import knows: its first row goes to the column mapping.
    const ProductSource notes =
        readProductSource(m_fixtures.path(QStringLiteral("calc.ods")), QStringLiteral("メモ"));
    QVERIFY2(notes.list.readable, qPrintable(notes.list.problem));
    QCOMPARE(notes.sheet, QStringLiteral("メモ"));
    QVERIFY(!notes.list.recognised);
    QCOMPARE(
        rowTexts(notes.list),
        QStringList({QStringLiteral("シート「メモ」 1 行目:このブックは仕入れ担当が管理しています"),
                     QStringLiteral("シート「メモ」 2 行目:10%")}));

    const ProductSource missing =
        readProductSource(m_fixtures.path(QStringLiteral("calc.xlsx")), QStringLiteral("在庫"));
    QVERIFY(!missing.list.readable);
    QVERIFY2(missing.list.problem.endsWith(QStringLiteral(
                 "にシート「在庫」がありません。シートは 「メモ」、「商品」 です。")),
             qPrintable(missing.list.problem));
}

void TestProductSource::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("because");
    QTest::newRow("locked") << "encrypted.ods"
                            << "パスワードで保護";
    QTest::newRow("truncated") << "truncated.xlsx"
                               << "途中で切れて";
}

void TestProductSource::refused()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    QFETCH(QString, because);
    const ProductSource source = readProductSource(m_fixtures.path(file));
    QVERIFY(!source.list.readable);
    QVERIFY(source.list.rows.isEmpty());
    QVERIFY2(source.list.problem.contains(because), qPrintable(source.list.problem));
}

void TestProductSource::textListsAsBefore()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    const QString path = m_fixtures.path(QStringLiteral("pos.csv"));
    const ProductSource source = readProductSource(path);
    const ProductListFile direct = readProductListFile(path);
    QVERIFY(!source.isWorkbook());
    QCOMPARE(source.list.readable, direct.readable);
    QCOMPARE(rowTexts(source.list), rowTexts(direct));
}

void TestProductSource::restStreamsTheSheet_data() { firstSheetWithHeader_data(); }

void TestProductSource::restStreamsTheSheet()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    // The header and one row ahead; the others come from the sheet as they are asked for.
    OpenedSheet opened = openWorkbookSheet(m_fixtures.path(file), QString(), 1);
    QVERIFY2(opened.head.list.readable, qPrintable(opened.head.list.problem));
    QCOMPARE(rowTexts(opened.head.list).size(), 2);
    QVERIFY(opened.rest);
    QStringList rest;
    while (const std::optional<ListRow> row = opened.rest->next())
        rest.append(row->rowName);
    QVERIFY(opened.rest->problem().isEmpty());
    QCOMPARE(rest, QStringList({QStringLiteral("シート「商品」 5 行目"),
                                QStringLiteral("シート「商品」 6 行目"),
                                QStringLiteral("シート「商品」 7 行目"),
                                QStringLiteral("シート「商品」 9 行目")}));
    QVERIFY(opened.rest->done() > 0 && opened.rest->done() <= opened.rest->total());
}

// A Japanese POS's export (商品コード, 商品名, 商品単価, 税区分) as a CSV, and the same data as
// the buyer keeps it in .xlsx (JANs as numbers), .ods and .xls: the same products, prices and
// tax, 非課税 and 内税 rows keeping their prices.
void TestProductSource::posExportInEveryFormat()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    const auto products = [this](const QString &file) {
        const ProductSource source = readProductSource(m_fixtures.path(file));
        QStringList texts;
        if (!source.list.readable || !source.list.recognised)
            return QStringList(file + QStringLiteral(": ") + source.list.problem);
        const ProductListCheck check = checkProductList(source.list, *source.list.recognised);
        for (const Product &p : check.products)
            texts.append(QStringLiteral("%1 %2 %3 net=%4 rate=%5 incl=%6")
                             .arg(p.jan, p.productName, p.price)
                             .arg(p.netPrice ? QString::number(*p.netPrice) : QString())
                             .arg(p.taxRate ? QString::number(*p.taxRate) : QString())
                             .arg(p.priceIncludesTax));
        return texts;
    };
    const QStringList csv = products(QStringLiteral("pos.csv"));
    QCOMPARE(csv.size(), 4);
    for (const QString &file :
         {QStringLiteral("pos.xlsx"), QStringLiteral("pos.ods"), QStringLiteral("pos.xls")}) {
        QStringList sheet = products(file);
        QCOMPARE(sheet.size(), csv.size());
        // openpyxl keeps no value of the formula price and FreeXL reads none from a .xls: that
        // row is the same product without its price there.
        if (file != QLatin1String("pos.ods")) {
            QVERIFY2(sheet.at(1).startsWith(QStringLiteral("4512345678906 ボールペン 黒  ")),
                     qPrintable(sheet.at(1)));
            sheet[1] = csv.at(1);
        }
        QCOMPARE(sheet, csv);
    }
    QVERIFY2(csv.at(2).startsWith(QStringLiteral("4987654321001 収入印紙 200円 200")),
             qPrintable(csv.at(2)));
}

QTEST_GUILESS_MAIN(TestProductSource)
#include "tst_productsource.moc"
