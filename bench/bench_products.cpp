// The product master at a shop's scale, 100,000 products: a JAN looked up as the JAN box
// stores it, a register export imported whole, and one keystroke of the search dialog.
// SQLite always; the PostgreSQL server too when SHELFLABELS_TEST_PG* name one (test.sh's).

#include "SampleJans.h"
#include "TestServer.h"
#include "products/ProductList.h"
#include "products/ProductMaster.h"
#include "textio/ShiftJis.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

constexpr int kProducts = 100'000;

const QStringList kMakers = {QStringLiteral("伊藤園"),     QStringLiteral("ハウス食品"),
                             QStringLiteral("サントリー"), QStringLiteral("花王"),
                             QStringLiteral("Kikkoman"),   QStringLiteral("明治")};

// A register export as shops get them: Shift-JIS, a header, quoted names, prices with commas.
// Another priceShift gives the same products at other prices.
QByteArray registerExport(int priceShift = 0)
{
    QString text = QStringLiteral("JANコード,メーカー,商品名,規格,売価,本体価格,税率\r\n");
    text.reserve(qsizetype(kProducts) * 64);
    for (int i = 0; i < kProducts; ++i)
        text += QStringLiteral("%1,%2,\"お徳用 商品%3, 詰替\",%4ml,\"1,%5\",%6,%7\r\n")
                    .arg(sampleJan(i), kMakers.at(i % kMakers.size()))
                    .arg(i)
                    .arg(100 + i % 900)
                    .arg((i + priceShift) % 1000, 3, 10, QLatin1Char('0'))
                    .arg(900 + (i + priceShift) % 1000)
                    .arg(i % 3 == 0 ? 8 : 10);
    return *encodeShiftJis(text);
}

}  // namespace

class BenchProducts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readList();
    void importList_data();
    void importList();
    void lookup_data();
    void lookup();
    void searchKeystroke_data();
    void searchKeystroke();
    void openSearch_data();
    void openSearch();

private:
    void engines();
    MasterConnection connection(const QString &engine) const;
    void emptyMaster(const QString &engine);
    void importWhole(ProductMaster &master, const QByteArray &list);

    QTemporaryDir m_dir;
    QByteArray m_list;
    QByteArray m_olderList;  // the same products at the prices before
    QString m_pgDatabase;
};

void BenchProducts::initTestCase()
{
    m_list = registerExport();
    m_olderList = registerExport(1);
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPORT"))
        return;
    m_pgDatabase = QStringLiteral("shelflabels_bench_%1").arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase admin = testServerDatabase(QStringLiteral("admin"));
        if (!admin.open()
            || !QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase)))
            m_pgDatabase.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

void BenchProducts::cleanupTestCase()
{
    if (m_pgDatabase.isEmpty())
        return;
    dropTestServerDatabase(m_pgDatabase);
}

MasterConnection BenchProducts::connection(const QString &engine) const
{
    MasterConnection c;
    if (engine == QLatin1String("sqlite")) {
        c.sqlitePath = m_dir.filePath(QStringLiteral("products.sqlite"));
    } else {
        c.engine = MasterEngine::PostgreSQL;
        c.host = qEnvironmentVariable("SHELFLABELS_TEST_PGHOST");
        c.port = qEnvironmentVariableIntValue("SHELFLABELS_TEST_PGPORT");
        c.user = qEnvironmentVariable("SHELFLABELS_TEST_PGUSER");
        c.database = m_pgDatabase;
    }
    return c;
}

void BenchProducts::engines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQLite") << QStringLiteral("sqlite");
    if (!m_pgDatabase.isEmpty())
        QTest::newRow("PostgreSQL") << QStringLiteral("postgresql");
}

// The list's part of an import alone: decoding, splitting and checking every line.
void BenchProducts::readList()
{
    QBENCHMARK
    {
        const ProductListFile list = parseProductList(m_list);
        QCOMPARE(checkProductList(list, *list.recognised).products.size(), kProducts);
    }
}

// A master with no products at all: the file gone, or the server's tables dropped.
void BenchProducts::emptyMaster(const QString &engine)
{
    const MasterConnection c = connection(engine);
    if (c.engine == MasterEngine::SQLite) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(c.sqlitePath + QLatin1String(suffix));
        return;
    }
    {
        QSqlDatabase db = testServerDatabase(QStringLiteral("raw"), c.database);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
        QVERIFY(
            QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS products, schema_version")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Reading, checking and importing a whole list in one transaction.
void BenchProducts::importWhole(ProductMaster &master, const QByteArray &list)
{
    const ProductListFile file = parseProductList(list);
    const ProductListCheck check = checkProductList(file, *file.recognised);
    const ImportOutcome outcome =
        master.importProducts(check.products, [](qsizetype) { return true; });
    QVERIFY2(outcome.committed, qPrintable(outcome.problem));
    QCOMPARE(outcome.added + outcome.replaced, kProducts);
}

void BenchProducts::importList_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("holding");  // what the master holds before: none, same, older
    const QStringList names = m_pgDatabase.isEmpty() ? QStringList{QStringLiteral("sqlite")}
                                                     : QStringList{QStringLiteral("sqlite"),
                                                                   QStringLiteral("postgresql")};
    for (const QString &engine : names) {
        const QByteArray e = engine == QLatin1String("sqlite") ? "SQLite" : "PostgreSQL";
        QTest::newRow(e + " new master") << engine << QStringLiteral("none");
        QTest::newRow(e + " same list again") << engine << QStringLiteral("same");
        QTest::newRow(e + " every price changed") << engine << QStringLiteral("older");
    }
}

// The list imported once, timed once: into a master that is new, that holds the same list
// already (a daily export again), or the same products at other prices. Each ends with the
// master holding this list, for the lookups and searches after.
void BenchProducts::importList()
{
    QFETCH(QString, engine);
    QFETCH(QString, holding);
    emptyMaster(engine);
    ProductMaster master;
    QVERIFY(master.open(connection(engine)).usable());
    if (holding != QLatin1String("none"))
        importWhole(master, holding == QLatin1String("same") ? m_list : m_olderList);
    QBENCHMARK_ONCE { importWhole(master, m_list); }
    QCOMPARE(master.count(), kProducts);
}

void BenchProducts::lookup_data() { engines(); }

void BenchProducts::lookup()
{
    QFETCH(QString, engine);
    ProductMaster master;
    QVERIFY(master.open(connection(engine)).usable());
    QCOMPARE(master.count(), kProducts);
    QRandomGenerator random(17);
    QBENCHMARK
    {
        const std::optional<Product> found = master.find(sampleJan(int(random.bounded(kProducts))));
        QVERIFY(found);
    }
}

void BenchProducts::searchKeystroke_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    const QStringList names = m_pgDatabase.isEmpty() ? QStringList{QStringLiteral("sqlite")}
                                                     : QStringList{QStringLiteral("sqlite"),
                                                                   QStringLiteral("postgresql")};
    for (const QString &engine : names) {
        const QByteArray e = engine.toUtf8();
        // Many hits (the first keystroke), few hits, none (every row looked at), a JAN prefix.
        QTest::newRow(e + " one kanji, all hit") << engine << QStringLiteral("商");
        QTest::newRow(e + " name, 11 hits") << engine << QStringLiteral("商品9999");
        QTest::newRow(e + " no hit") << engine << QStringLiteral("存在しない");
        QTest::newRow(e + " JAN prefix, 100 hits") << engine << QStringLiteral("4500009");
    }
}

void BenchProducts::searchKeystroke()
{
    QFETCH(QString, engine);
    QFETCH(QString, text);
    ProductMaster master;
    QVERIFY(master.open(connection(engine)).usable());
    master.search(text);  // the dialog's first search reads the index (openSearch)
    QBENCHMARK
    {
        const QList<Product> hits = master.search(text);
        QVERIFY(hits.size() <= ProductMaster::kSearchLimit);
    }
}

void BenchProducts::openSearch_data() { engines(); }

// What opening the search dialog costs once: the index read from the master.
void BenchProducts::openSearch()
{
    QFETCH(QString, engine);
    ProductMaster master;
    QVERIFY(master.open(connection(engine)).usable());
    QBENCHMARK
    {
        master.refreshSearch();
        QCOMPARE(master.search(QStringLiteral("商")).size(), ProductMaster::kSearchLimit);
    }
}

QTEST_GUILESS_MAIN(BenchProducts)
#include "bench_products.moc"
