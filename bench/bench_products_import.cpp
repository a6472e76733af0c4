// The product list import as a shop runs it: the whole program as a process, its time and peak
// memory, against sqlite3's own .import of the same rows into the same schema, run one right
// after the other. Then the same list again (nothing to write), one product into a large
// master, and (SHELFLABELS_BENCH_HUGE=1) a list of 10 M lines. Medians of
// SHELFLABELS_BENCH_RUNS runs (11 by default), printed as one line per figure.

#include "SampleJans.h"
#include "products/ProductMaster.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace shelflabels;

namespace {

// Measures the product list import by running the program, and sqlite3 for comparison, as child
// processes and reading their resource usage. initTestCase makes one empty master, and imports
// into a new master start from a copy of that file, so creating the schema is not in their times.
// writeLists makes the input, settingsFor the configuration that names the master, and runProcess
// returns the time, peak memory and exit status of one child. A nonzero status fails the test;
// times and memory are only printed.
struct Measured {
    double ms = 0;
    double peakMiB = 0;
    // The exit code, or -1 when the process did not exit by itself, as after a signal.
    int status = -1;
};

// The program as a process of its own, with its standard output and error to a file.
Measured runProcess(const QStringList &args, const QByteArray &configHome, const QString &output)
{
    Measured m;
    QElapsedTimer clock;
    // Started before the fork, so the time covers creating and loading the process as well as its
    // work.
    clock.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const QByteArray out = QFile::encodeName(output);
        // Mode "w" empties the file, so after a run it holds the output of that process alone.
        // Standard error is then pointed at the same file.
        FILE *redirect = std::freopen(out.constData(), "w", stdout);
        if (!redirect || ::dup2(::fileno(stdout), STDERR_FILENO) < 0)
            ::_exit(126);
        ::setenv("XDG_CONFIG_HOME", configHome.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<QByteArray> bytes;
        for (const QString &arg : args)
            bytes.push_back(arg.toLocal8Bit());
        // argv holds pointers into bytes, so bytes is filled completely first and left unchanged
        // until the exec.
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        // execvp needs the closing null. It searches PATH for a name without a slash, which is how
        // plain "sqlite3" is found; if the exec fails, the child ends with 127.
        argv.push_back(nullptr);
        ::execvp(argv.front(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 fills this for the one child waited for, so an earlier, larger process does not affect
    // the peak.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    m.ms = double(clock.nsecsElapsed()) / 1e6;
    // Linux gives ru_maxrss in KiB, so 51,200 becomes 50 MiB.
    m.peakMiB = double(usage.ru_maxrss) / 1024.0;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Takes a copy to sort. An even count gives the mean of the two middle values: 10, 20, 30, 40
// gives 25. At least one value is needed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// True only when every byte was accepted and flushed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A list as a register exports it, UTF-8: JAN, maker, name, spec, price; and the same rows as
// sqlite3 takes them into the products table, every column in the table's order.
// slim: JAN and price alone, as a chain's price list of 10 M lines (170 MB) holds them.
void writeLists(const QString &list, const QString &forSqlite, qint64 rows, int priceShift = 0,
                bool slim = false)
{
    QFile a(list);
    QFile b(forSqlite);
    // An empty forSqlite means no second file: b is never opened, and each later write to it is
    // guarded by the same test.
    if (!a.open(QIODevice::WriteOnly) || (!forSqlite.isEmpty() && !b.open(QIODevice::WriteOnly)))
        qFatal("cannot write the lists");
    // Only the program's list gets a header. sqlite3 imports into a table that already exists,
    // where it would take a header line as a row.
    a.write(slim ? "JAN,売価\n" : "JAN,メーカー,品名,規格,売価\n");
    QByteArray chunkA;
    QByteArray chunkB;
    for (qint64 i = 0; i < rows; ++i) {
        const QByteArray jan = sampleJan(int(i)).toLatin1();
        const QByteArray maker = i % 2 ? QByteArray("伊藤園") : QByteArray("花王");
        const QByteArray name = "商品" + QByteArray::number(i);
        // Prices run from 100 to 999 and repeat every 900 rows. A shift changes the price but not
        // the JAN: row 0 costs 100 unshifted and 107 with a shift of 7.
        const QByteArray price = QByteArray::number(100 + (i + priceShift) % 900);
        if (slim)
            chunkA += jan + ',' + price + '\n';
        else
            chunkA += jan + ',' + maker + ',' + name + ",500ml," + price + '\n';
        // The row has 25 fields, empty ones included, and must follow the table's column order.
        // The search key joins maker and name with a backslash and an n, two characters, so each
        // product stays on one line.
        if (!forSqlite.isEmpty())
            // jan, maker, product_name, spec, lot, price, net_price, tax_rate, last_used,
            // search_key, department, shelf, shelf_key, copies, printed_* (4), printed_at,
            // price_includes_tax, sale_price, sale_from, sale_to, content, unit
            chunkB += jan + ',' + maker + ',' + name + ",500ml,," + price + ",,,0," + maker + "\\n"
                      + name + ",,,,1,,,,,0,1,,,,,\n";
        // Written out about every MiB, so 10 M rows never sit in memory together. Both chunks go
        // out on the size of the first, since they hold the same rows.
        if (chunkA.size() > (1 << 20)) {
            a.write(chunkA);
            if (!forSqlite.isEmpty())
                b.write(chunkB);
            chunkA.clear();
            chunkB.clear();
        }
    }
    // The rows since the last full chunk; a short list is written entirely here.
    a.write(chunkA);
    if (!forSqlite.isEmpty())
        b.write(chunkB);
}

}  // namespace

class BenchProductsImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importIntoNewMaster();
    void hugeList();

private:
    QString settingsFor(const QString &name, const QString &master);
    QTemporaryDir m_dir;
    QString m_schema;  // an empty master of the current schema
    int m_runs = 11;
};

void BenchProductsImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Unset, zero or negative keeps the default of 11, so the medians always have values.
    if (qEnvironmentVariableIntValue("SHELFLABELS_BENCH_RUNS") > 0)
        m_runs = qEnvironmentVariableIntValue("SHELFLABELS_BENCH_RUNS");
    m_schema = m_dir.filePath(QStringLiteral("schema.sqlite"));
    MasterConnection c;
    c.sqlitePath = m_schema;
    ProductMaster master;
    QVERIFY(master.open(c).usable());
    // Closed before the file is copied: the tests copy the main file alone, and anything still in
    // a -wal file would be lacking from the copies.
    master.close();
    // One file: the journal folded in, as sqlite3 finds it too.
    QVERIFY(!QFileInfo::exists(m_schema + QStringLiteral("-wal"))
            || QFileInfo(m_schema + QStringLiteral("-wal")).size() == 0);
}

// Returns the directory to pass as XDG_CONFIG_HOME; the settings file lies in shelflabels below it
// and names the master to import into.
QString BenchProductsImport::settingsFor(const QString &name, const QString &master)
{
    const QString home = m_dir.filePath(name);
    QDir().mkpath(home + QStringLiteral("/shelflabels"));
    const QString ini =
        QStringLiteral("[master]\nenabled=true\nengine=sqlite\nfile=%1\n").arg(master);
    writeFile(home + QStringLiteral("/shelflabels/products.ini"), ini.toUtf8());
    return home;
}

void BenchProductsImport::importIntoNewMaster()
{
    const QString list = m_dir.filePath(QStringLiteral("list.csv"));
    const QString rows = m_dir.filePath(QStringLiteral("rows.csv"));
    writeLists(list, rows, 100'000);
    const QString master = m_dir.filePath(QStringLiteral("master.sqlite"));
    const QByteArray home = QFile::encodeName(settingsFor(QStringLiteral("config"), master));
    const QString log = m_dir.filePath(QStringLiteral("log.txt"));
    std::vector<double> ours;
    std::vector<double> oursRss;
    std::vector<double> theirs;
    std::vector<double> again;
    std::vector<double> againRss;
    for (int run = 0; run < m_runs; ++run) {
        // The side files go too, since a -wal left from the last run does not belong to the fresh
        // copy. QFile::copy does not overwrite, so the old master must be gone first.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(master + suffix);
        QVERIFY(QFile::copy(m_schema, master));
        const Measured a = runProcess(
            {QStringLiteral(SHELFLABELS_PROGRAM), QStringLiteral("--import-products"), list}, home,
            log);
        QCOMPARE(a.status, 0);
        ours.push_back(a.ms);
        oursRss.push_back(a.peakMiB);
        // The same command on the master just filled, so every row is already there with the same
        // values.
        const Measured same = runProcess(
            {QStringLiteral(SHELFLABELS_PROGRAM), QStringLiteral("--import-products"), list}, home,
            log);
        QFile out(log);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Checked in the log, which now holds only this second import: it must report 0 replaced,
        // or the figure would include writing.
        QVERIFY2(out.readAll().contains("置き換え 0 件"), "the same list again replaces nothing");
        again.push_back(same.ms);
        againRss.push_back(same.peakMiB);

        const QString copy = m_dir.filePath(QStringLiteral("sqlite3.sqlite"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_schema, copy));
        // Starts from a copy of the same empty master as the program did, so both fill the same
        // schema and indexes. The .import command is passed as a single argument.
        const Measured b = runProcess({QStringLiteral("sqlite3"), copy,
                                       QStringLiteral(".import --csv %1 products").arg(rows)},
                                      home, log);
        QCOMPARE(b.status, 0);
        theirs.push_back(b.ms);
    }
    // The ratio divides the program's median by sqlite3's: 300 ms against 200 ms would print 1.50,
    // and below 1 the program is the faster.
    qInfo("100,000 rows into a new SQLite master: %.0f ms, peak %.1f MiB; sqlite3 .import "
          "%.0f ms; ratio %.2f (median of %d)",
          median(ours), median(oursRss), median(theirs), median(ours) / median(theirs), m_runs);
    qInfo("the same list again: %.0f ms, peak %.1f MiB, 置き換え 0 件", median(again),
          median(againRss));
}

void BenchProductsImport::hugeList()
{
    if (qEnvironmentVariableIntValue("SHELFLABELS_BENCH_HUGE") != 1)
        QSKIP("SHELFLABELS_BENCH_HUGE=1 runs the list of 10 M lines (minutes)");
    const qint64 rows = 10'000'000;
    const QString list = m_dir.filePath(QStringLiteral("huge.csv"));
    writeLists(list, QString(), rows, 0, true);
    const QString one = m_dir.filePath(QStringLiteral("one.csv"));
    // One row with the JAN of the huge list's row 0, at 107 instead of 100, so its first import
    // meets a product already held at another price.
    writeLists(one, QString(), 1, 7, true);
    const QString master = m_dir.filePath(QStringLiteral("huge.sqlite"));
    const QByteArray home = QFile::encodeName(settingsFor(QStringLiteral("huge"), master));
    const QString log = m_dir.filePath(QStringLiteral("huge.txt"));
    // An unset variable reads as 0 and gives one run; this count is separate from m_runs because
    // each run takes so long.
    const int runs = std::max(1, qEnvironmentVariableIntValue("SHELFLABELS_BENCH_HUGE_RUNS"));
    std::vector<double> ms;
    std::vector<double> rss;
    for (int run = 0; run < runs; ++run) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(master + suffix);
        QVERIFY(QFile::copy(m_schema, master));
        const Measured m = runProcess(
            {QStringLiteral(SHELFLABELS_PROGRAM), QStringLiteral("--import-products"), list}, home,
            log);
        QCOMPARE(m.status, 0);
        ms.push_back(m.ms);
        rss.push_back(m.peakMiB);
    }
    qInfo("10 M lines into an empty SQLite master: %.0f ms, peak %.1f MiB (median of %d)",
          median(ms), median(rss), runs);
    std::vector<double> oneMs;
    std::vector<double> oneRss;
    // The master is not replaced here: these imports go into the one the last run above left
    // filled.
    for (int run = 0; run < m_runs; ++run) {
        const Measured m = runProcess(
            {QStringLiteral(SHELFLABELS_PROGRAM), QStringLiteral("--import-products"), one}, home,
            log);
        QCOMPARE(m.status, 0);
        oneMs.push_back(m.ms);
        oneRss.push_back(m.peakMiB);
    }
    qInfo("one product into the 10 M master: %.0f ms, peak %.1f MiB (median of %d)", median(oneMs),
          median(oneRss), m_runs);
}

QTEST_GUILESS_MAIN(BenchProductsImport)
#include "bench_products_import.moc"
