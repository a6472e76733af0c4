// The import both programs run, on real list files and a real SQLite master: the header found
// below a title, problems named by line and kept on, the report's words, the list read as a
// stream, and an import that changes nothing saying so.

#include "SampleJans.h"
#include "catalog/ProductImport.h"
#include "products/TaxPrice.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelflabels;

// Runs product lists through the whole import: a test writes a list file, openProductList finds
// its header, and importProductList reads the rows into a ProductMaster, or just checks them when
// given none. The report is then compared with counts worked out from the rows written. All files
// go into one temporary directory shared by the tests, under different names, so each master
// starts empty. Within importsAndReports the order matters, as each list builds on what the one
// before left in the master.
class TestProductImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importsAndReports();
    void listWithoutAMasterIsChecked();
    void cancelKeepsNothing();

private:
    QString write(const QString &name, const QByteArray &bytes);
    MasterConnection connection(const QString &name) const;
    QTemporaryDir m_dir;
};

void TestProductImport::initTestCase()
{
    // Qt's standard paths point to test locations from here on, which keeps the user's own
    // settings and data out of the run.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

QString TestProductImport::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write or a failed flush returns an empty path, so a test does not go on with half a
    // list. The flush brings a write error out here, and the file closes when the function
    // returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return {};
    return path;
}

MasterConnection TestProductImport::connection(const QString &name) const
{
    MasterConnection c;
    // The name alone decides which master is opened: a new name gives a new database file in the
    // temporary directory.
    c.sqlitePath = m_dir.filePath(name);
    return c;
}

void TestProductImport::importsAndReports()
{
    // A register's export with a title row: 商品コード, 商品名, 商品単価, 税区分, 棚番.
    QString text = QStringLiteral("商品一覧 2027年1月\r\n"
                                  "商品コード,商品名,商品単価,税区分,棚番\r\n");
    // Even rows are priced with tax, odd ones without. Two lines come before the data, so row i
    // stands on line i + 3.
    for (int i = 0; i < 70; ++i)
        text += QStringLiteral("%1,品%2,%3,%4,A-%5\r\n")
                    .arg(sampleJan(i))
                    .arg(i)
                    .arg(100 + i)
                    .arg(i % 2 ? QStringLiteral("外税") : QStringLiteral("内税"))
                    .arg(i % 7);
    text += QStringLiteral("4901234567890,不正,100,内税,B-1\r\n");
    const QString path = write(QStringLiteral("pos.csv"), text.toUtf8());
    ProductMaster master;
    QVERIFY(master.open(connection(QStringLiteral("a.sqlite"))).usable());
    // A 外税 price needs a rate: the list has none, so those rows are skipped by line.
    OpenedList list = openProductList(path);
    QVERIFY2(list.readable(), qPrintable(list.problem()));
    // Header rows count from 0: the title is row 0 and the column names are row 1.
    QCOMPARE(list.head.list.headerRow, 1);
    QVERIFY(list.head.list.recognised);
    QStringList seen;
    ImportListOptions options;
    // Problems are also collected as they are found, to compare with the report's list in content
    // and order.
    options.onProblem = [&](const QString &problem) { seen.append(problem); };
    options.keepProducts = true;
    ImportReport report = importProductList(&master, list, *list.head.list.recognised, options);
    QVERIFY2(report.outcome.committed, qPrintable(report.outcome.problem));
    QCOMPARE(report.outcome.added, 35);
    QCOMPARE(report.skipped, 36);
    QCOMPARE(seen, report.problems);
    QCOMPARE(seen.first(), QStringLiteral("4 行目: 本体価格に税率がありません"));
    QCOMPARE(seen.last(), QStringLiteral("73 行目: JAN のチェックデジットが違います"));
    QCOMPARE(report.summary(), QStringLiteral("追加 35 件、置き換え 0 件、スキップ 36 件"));
    // Two of the 36 problems are written out, so 34 are left for the closing line.
    QVERIFY(report.summaryWithProblems(2).endsWith(QStringLiteral("\nほか 34 行")));
    QCOMPARE(report.products.size(), 35);
    QCOMPARE(report.outcome.addedJans.size(), 35);

    // The same list with its 外税 rows at 8 %: those are added, the others unchanged.
    QString withRate = QStringLiteral("商品コード,商品名,商品単価,税区分,棚番,税率\r\n");
    for (int i = 0; i < 70; ++i)
        withRate += QStringLiteral("%1,品%2,%3,%4,A-%5,8\r\n")
                        .arg(sampleJan(i))
                        .arg(i)
                        .arg(100 + i)
                        .arg(i % 2 ? QStringLiteral("外税") : QStringLiteral("内税"))
                        .arg(i % 7);
    const QString second = write(QStringLiteral("pos2.csv"), withRate.toUtf8());
    OpenedList again = openProductList(second);
    // The 35 odd rows are new to the master. The 35 even ones are there already and count as
    // replaced, as this list also gives them a tax rate.
    report = importProductList(&master, again, *again.head.list.recognised);
    QCOMPARE(report.summary(), QStringLiteral("追加 35 件、置き換え 35 件、スキップ 0 件"));
    // Product 1 costs 101 before tax: 101 * 1.08 = 109.08, rounded down to 109. Product 0 was
    // given with tax and stays at 100.
    QCOMPARE(priceForLabel(*master.find(sampleJan(1)), TaxRounding::Down), QStringLiteral("109"));
    QCOMPARE(priceForLabel(*master.find(sampleJan(0)), TaxRounding::Down), QStringLiteral("100"));
    // The file is opened a second time because a list is read as a stream. Every row now equals
    // what the master holds, so nothing counts as replaced.
    OpenedList third = openProductList(second);
    report = importProductList(&master, third, *third.head.list.recognised);
    QCOMPARE(report.summary(), QStringLiteral("追加 0 件、置き換え 0 件、スキップ 0 件"));

    // A list giving prices alone: the sheets' products are the master's, with their names.
    const QString prices = write(QStringLiteral("prices.csv"),
                                 QStringLiteral("JAN,売価\n%1,500\n").arg(sampleJan(2)).toUtf8());
    OpenedList priced = openProductList(prices);
    // The options are used again with keepProducts still set; just the problem callback is taken
    // out.
    options.onProblem = {};
    report = importProductList(&master, priced, *priced.head.list.recognised, options);
    QCOMPARE(report.outcome.replaced, 1);
    QCOMPARE(report.products.size(), 1);
    // The list has no name or shelf column, so these values must come from the master and survive
    // the price change.
    QCOMPARE(report.products.first().productName, QStringLiteral("品2"));
    QCOMPARE(report.products.first().price, QStringLiteral("500"));
    QCOMPARE(report.products.first().shelf, QStringLiteral("A-2"));
}

void TestProductImport::listWithoutAMasterIsChecked()
{
    const QString path = write(
        QStringLiteral("check.csv"),
        QStringLiteral("JAN,品名\n%1,茶\n4901234567890,x\n%1,緑茶\n").arg(sampleJan(1)).toUtf8());
    OpenedList list = openProductList(path);
    ImportListOptions options;
    options.keepProducts = true;
    // Without a master nothing is committed, but problems are still found and products kept. The
    // repeated JAN gives one product, with the name from its last row.
    const ImportReport report =
        importProductList(nullptr, list, *list.head.list.recognised, options);
    QVERIFY(!report.outcome.committed);
    QCOMPARE(report.problems,
             QStringList{QStringLiteral("3 行目: JAN のチェックデジットが違います")});
    QCOMPARE(report.products.size(), 1);
    QCOMPARE(report.products.first().productName, QStringLiteral("緑茶"));

    OpenedList missing = openProductList(m_dir.filePath(QStringLiteral("nosuch.csv")));
    QVERIFY(!missing.readable());
    QVERIFY(missing.problem().contains(QStringLiteral("見つかりません")));
    // A line of nothing but commas counts as empty, so this file has no rows.
    OpenedList empty = openProductList(write(QStringLiteral("empty.csv"), "\r\n,,\r\n"));
    QVERIFY(!empty.readable());
    QVERIFY(empty.problem().contains(QStringLiteral("行がありません")));
}

void TestProductImport::cancelKeepsNothing()
{
    QString text = QStringLiteral("JAN,品名\n");
    // The list must be long enough for at least three progress calls, or the import would end
    // before it is cancelled.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("%1,品%2\n").arg(sampleJan(i)).arg(i);
    const QString path = write(QStringLiteral("many.csv"), text.toUtf8());
    ProductMaster master;
    QVERIFY(master.open(connection(QStringLiteral("c.sqlite"))).usable());
    OpenedList list = openProductList(path);
    int calls = 0;
    ImportListOptions options;
    // Returning false cancels the import: two calls let it go on and the third stops it.
    options.progress = [&](qint64 done, qint64 total) {
        if (done > total)
            return false;
        return ++calls < 3;
    };
    const ImportReport report =
        importProductList(&master, list, *list.head.list.recognised, options);
    QVERIFY(report.outcome.cancelled);
    QVERIFY(!report.outcome.committed);
    // Rows handled before the cancel must not remain either; the import is kept whole or not at
    // all.
    QCOMPARE(master.count(), 0);
}

QTEST_GUILESS_MAIN(TestProductImport)
#include "tst_productimport.moc"
