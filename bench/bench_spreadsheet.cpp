// A buyer's workbook at a shop's scale, 100,000 products in an .xlsx as openpyxl writes it:
// read and checked alone, and imported into an empty master through the import both programs
// run (SQLite always; the PostgreSQL
// server too when SHELFLABELS_TEST_PG* name one, as test.sh's). The memory the reading takes
// is printed beside the file's size.

#include "TestServer.h"
#include "catalog/ProductImport.h"
#include "products/ProductMaster.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

constexpr int kProducts = 100'000;

// The resident and the peak resident memory of this process, in KiB.
std::pair<qint64, qint64> residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 rss = -1;
    qint64 peak = -1;
    if (!status.open(QIODevice::ReadOnly))
        return {rss, peak};
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts.first() == "VmRSS:")
            rss = parts.at(1).toLongLong();
        else if (parts.size() >= 2 && parts.first() == "VmHWM:")
            peak = parts.at(1).toLongLong();
    }
    return {rss, peak};
}

}  // namespace

class BenchSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readingMemory();
    void readWorkbook();
    void importWorkbook_data();
    void importWorkbook();

private:
    MasterConnection connection(const QString &engine) const;
    void emptyMaster(const QString &engine);
    int importWhole(ProductMaster &master);

    QTemporaryDir m_dir;
    QString m_workbook;
    QString m_pgDatabase;
};

void BenchSpreadsheet::initTestCase()
{
    // Written once per build folder: openpyxl takes longer over it than the import.
    m_workbook = QCoreApplication::applicationDirPath()
                 + QStringLiteral("/bench_workbook_%1.xlsx").arg(kProducts);
    if (!QFileInfo::exists(m_workbook)) {
        QProcess writer;
        writer.start(QStringLiteral(BENCH_SOURCE_DIR "/make_bench_workbook.py"),
                     {m_workbook, QString::number(kProducts)});
        if (!writer.waitForFinished(600000) || writer.exitCode() != 0)
            QSKIP("python3-openpyxl could not write the workbook");
    }
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPORT"))
        return;
    m_pgDatabase =
        QStringLiteral("shelflabels_sheetbench_%1").arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase admin = testServerDatabase(QStringLiteral("admin"));
        if (!admin.open()
            || !QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgDatabase)))
            m_pgDatabase.clear();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
}

void BenchSpreadsheet::cleanupTestCase()
{
    if (!m_pgDatabase.isEmpty())
        dropTestServerDatabase(m_pgDatabase);
}

MasterConnection BenchSpreadsheet::connection(const QString &engine) const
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

void BenchSpreadsheet::emptyMaster(const QString &engine)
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

// First, while the process has held little: how far reading and checking every row of the
// workbook, as the import does without a master, raises the peak above what was resident.
void BenchSpreadsheet::readingMemory()
{
    const auto before = residentKiB();
    int skipped = -1;
    {
        OpenedList list = openProductList(m_workbook);
        QVERIFY2(list.readable(), qPrintable(list.problem()));
        skipped = importProductList(nullptr, list, *list.head.list.recognised).skipped;
    }
    const auto after = residentKiB();
    QCOMPARE(skipped, 0);
    const qint64 fileKiB = QFileInfo(m_workbook).size() / 1024;
    qInfo("workbook %lld KiB; reading and checking raised the peak by %lld KiB (%.2f x the file)",
          fileKiB, after.second - before.first, double(after.second - before.first) / fileKiB);
}

// Reading and checking alone, as the import does without a master.
void BenchSpreadsheet::readWorkbook()
{
    QBENCHMARK
    {
        OpenedList list = openProductList(m_workbook);
        QVERIFY(list.readable());
        QCOMPARE(importProductList(nullptr, list, *list.head.list.recognised).skipped, 0);
    }
}

int BenchSpreadsheet::importWhole(ProductMaster &master)
{
    OpenedList list = openProductList(m_workbook);
    if (!list.readable())
        return -1;
    const ImportReport report = importProductList(&master, list, *list.head.list.recognised);
    return report.outcome.committed ? report.outcome.added + report.outcome.replaced : -1;
}

void BenchSpreadsheet::importWorkbook_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("SQLite new master") << QStringLiteral("sqlite");
    if (!m_pgDatabase.isEmpty())
        QTest::newRow("PostgreSQL new master") << QStringLiteral("postgresql");
}

// The workbook read, checked and imported into an empty master in one transaction.
void BenchSpreadsheet::importWorkbook()
{
    QFETCH(QString, engine);
    emptyMaster(engine);
    ProductMaster master;
    QVERIFY(master.open(connection(engine)).usable());
    int imported = 0;
    QBENCHMARK_ONCE { imported = importWhole(master); }
    QCOMPARE(imported, kProducts);
    QCOMPARE(master.count(), kProducts);
}

QTEST_GUILESS_MAIN(BenchSpreadsheet)
#include "bench_spreadsheet.moc"
