// Print jobs at a shop's scale: the waiting products chosen from a master of 100,000, and the
// whole program printing 5,000 of them (167 pages) into one PDF as a process, against one page
// of the same master; the peak memory of a job of 1,000 pages against one of 10.

#include "SampleJans.h"
#include "catalog/PrintJob.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "startup/Startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace shelflabels;

namespace {

// Times print jobs on product masters built once in a temporary directory: the choice of waiting
// products runs in this process, the whole program as a child. initTestCase fills three masters
// that differ in size, copies and share of waiting products. XDG_DATA_HOME selects the master, so
// it has to be set before a master is opened or a program started. Timed children run under a
// helper program that prints peak memory and exit status, and a failed run comes back as -1
// instead of a time. The figures are reported, not held to a limit.
constexpr int kProducts = 100'000;
constexpr int kWaitingEvery = 20;  // 5,000 of them wait
// A page holds 30 labels, so 300 products fill 10 pages at one copy each and 300 * 100 / 30 =
// 1,000 pages at a hundred.
constexpr int kRssProducts = 300;

// Every field but copies follows from i alone, so the same index gives the same product in each
// master.
Product product(int i, int copies)
{
    Product p;
    p.jan = sampleJan(i);
    p.maker = QStringLiteral("メーカー%1").arg(i % 500);
    p.productName = QStringLiteral("お徳用 商品%1").arg(i);
    p.spec = QStringLiteral("%1ml").arg(100 + i % 900);
    p.price = QString::number(100 + i % 900);
    p.department = QString::number(10 + i % 40);
    // For i = 47 this gives "H-2-5": 47 % 20 = 7 steps after A, 47 / 20 = 2, 47 % 7 = 5.
    p.shelf = QStringLiteral("%1-%2-%3").arg(QChar(u'A' + i % 20)).arg(i / 20 % 50).arg(i % 7);
    p.copies = copies;
    return p;
}

// A master in dataHome of products products of copies each, all waiting but every
// waitingEvery-th recorded as printed as they are.
void makeMaster(const QString &dataHome, int products, int copies, int waitingEvery)
{
    // Set before loadProductSettings(), whose connection is opened next. The variable keeps this
    // value after the return, so tests that need another master set it again.
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    QList<Product> all;
    all.reserve(products);
    for (int i = 0; i < products; ++i)
        all.append(product(i, copies));
    QVERIFY(master.importProducts(all).committed);
    // At 1 no index leaves a remainder, so there is nothing to record and every product stays
    // waiting.
    if (waitingEvery <= 1)
        return;
    QList<PrintedLabel> printed;
    for (int i = 0; i < products; ++i)
        if (i % waitingEvery != 0) {
            // Recorded with the very values just imported, so the label on record matches the
            // product. With waitingEvery 20, indexes 0, 20, 40 and so on are left out: 95,000 of
            // 100,000 are recorded and 5,000 wait.
            const Product &p = all.at(i);
            printed.append(PrintedLabel{p.jan, p.maker, p.productName, p.spec, p.price});
        }
    QVERIFY(master.recordPrinted(printed, 1, TaxRounding::Down));
}

// Sorts its own copy, so the caller's values keep their run order. 11 values give the one at index
// 5, 12 the mean of those at 5 and 6. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// At least 11: an unset variable reads as 0 and gives 11, 5 also gives 11, and 21 gives 21.
int runs() { return std::max(11, qEnvironmentVariableIntValue("SHELFLABELS_BENCH_RUNS")); }

}  // namespace

class BenchPrintJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chooseWaiting();
    void jobProcess_data();
    void jobProcess();
    void peakMemory();

private:
    // The program on a master of dataHome; its wall time in milliseconds, or -1.
    double timedRun(const QString &dataHome, const QStringList &args, long *peakKb = nullptr);

    QTemporaryDir m_dir;
    QString m_big;
    QString m_tenPages;
    QString m_thousandPages;
};

void BenchPrintJob::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
    // Keeps the settings inside the temporary directory. Child processes inherit the variable, so
    // it is set before the first master is made.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    m_big = m_dir.filePath(QStringLiteral("big"));
    m_tenPages = m_dir.filePath(QStringLiteral("ten"));
    m_thousandPages = m_dir.filePath(QStringLiteral("thousand"));
    makeMaster(m_big, kProducts, 1, kWaitingEvery);
    // The same 300 products: one label each, or a hundred.
    makeMaster(m_tenPages, kRssProducts, 1, 1);
    makeMaster(m_thousandPages, kRssProducts, 100, 1);
    // One page from the big master: 30 of its waiting products.
    QFile jans(m_dir.filePath(QStringLiteral("page.txt")));
    QVERIFY(jans.open(QIODevice::WriteOnly));
    // Indexes 0, 20, ... 580 are the ones makeMaster left unrecorded, so all 30 are waiting
    // products. The file is closed when jans goes out of scope, before a child reads it.
    for (int i = 0; i < 30; ++i)
        jans.write(sampleJan(i * kWaitingEvery).toLatin1() + '\n');
}

void BenchPrintJob::chooseWaiting()
{
    qputenv("XDG_DATA_HOME", m_big.toUtf8());
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    // The first choice on a master also makes its index of the waiting products.
    QElapsedTimer first;
    first.start();
    JobChoice choice = chooseProducts(master, JobSelection{}, TaxRounding::Down);
    qInfo("first choice on this master, its index made: %.1f ms", first.nsecsElapsed() / 1e6);
    // Only repeated choices are measured here; the first one, with the index still to make, has
    // its own figure above.
    QBENCHMARK { choice = chooseProducts(master, JobSelection{}, TaxRounding::Down); }
    QVERIFY(choice.ok);
    QCOMPARE(choice.products.size(), kProducts / kWaitingEvery);
}

void BenchPrintJob::jobProcess_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("summary");
    // 5,000 labels at 30 a page fill 166 pages and leave 20 labels for the 167th.
    QTest::newRow("5,000 waiting of 100,000, 167 pages")
        << QStringList{} << QStringLiteral("ラベル 5000 枚、167 ページ");
    QTest::newRow("30 of them, 1 page")
        << QStringList{QStringLiteral("--jans"), m_dir.filePath(QStringLiteral("page.txt"))}
        << QStringLiteral("ラベル 30 枚、1 ページ");
}

// The master is chosen in a copy of the environment, so this process's own XDG_DATA_HOME is left
// alone. The time includes starting the helper program. peakKb is written only when the run
// succeeds.
double BenchPrintJob::timedRun(const QString &dataHome, const QStringList &args, long *peakKb)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(PEAK_RSS_PROGRAM),
                  QStringList{QStringLiteral(SHELFLABELS_PROGRAM)} + args);
    // Also false when the helper could not be started, so a missing program gives -1 just as a run
    // over two minutes does.
    if (!process.waitForFinished(120000))
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    // "KIB STATUS"
    const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
    // The helper's output must be exactly two fields with the program's own exit status 0; a
    // failed job must not pass for a fast one.
    if (out.size() != 2 || out.at(1) != "0")
        return -1;
    if (peakKb)
        *peakKb = out.at(0).toLong();
    return ms;
}

void BenchPrintJob::jobProcess()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, summary);
    const QStringList args =
        QStringList{QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("job.pdf")),
                    QStringLiteral("--from-master")}
        + extra;
    {
        // Once to see it prints what it should.
        qputenv("XDG_DATA_HOME", m_big.toUtf8());
        // Started without an environment of its own, so it takes the XDG_DATA_HOME set just above.
        // The summary is looked for on standard error, which timedRun discards.
        QProcess check;
        check.start(QStringLiteral(SHELFLABELS_PROGRAM), args);
        QVERIFY(check.waitForFinished(120000));
        QCOMPARE(check.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(check.readAllStandardError()).contains(summary),
                 qPrintable(summary));
    }
    double ms = -1;
    QBENCHMARK { ms = timedRun(m_big, args); }
    QVERIFY(ms > 0);
}

void BenchPrintJob::peakMemory()
{
    const QStringList args{QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("rss.pdf")),
                           QStringLiteral("--from-master")};
    std::vector<double> ten;
    std::vector<double> thousand;
    std::vector<double> tenMs;
    std::vector<double> thousandMs;
    // The two jobs alternate within each run, so a slow spell of the machine falls on both sets of
    // figures.
    for (int run = 0; run < runs(); ++run) {
        long kb = 0;
        tenMs.push_back(timedRun(m_tenPages, args, &kb));
        ten.push_back(double(kb));
        thousandMs.push_back(timedRun(m_thousandPages, args, &kb));
        thousand.push_back(double(kb));
        // Stops before any median is taken: after a failed run kb does not hold that run's memory.
        QVERIFY(tenMs.back() > 0 && thousandMs.back() > 0);
    }
    const double ratio = median(thousand) / median(ten);
    qInfo("%d runs: peak RSS at 10 pages median %.0f KiB (%.0f ms), at 1,000 pages %.0f KiB "
          "(%.0f ms); ratio %.3f",
          runs(), median(ten), median(tenMs), median(thousand), median(thousandMs), ratio);
}

QTEST_MAIN(BenchPrintJob)
#include "bench_printjob.moc"
