// How long `shelflabels --print-pdf` takes as a whole process, start-up included: with no print
// server, with a configured one that takes the connection and never answers, and the floor of
// any export (an empty page written by a bare QGuiApplication) to read the figures against; and
// one PDF of 1 and of 100 label files. The export's ratio to the floor is also taken from pairs
// of runs, one right after the other: this machine's speed drifts within the minutes between
// two benchmark functions, and a ratio of figures taken apart would carry the drift.

#include "RenderFixture.h"
#include "SilentPrintServer.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class BenchExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportProcess_data();
    void exportProcess();
    void emptyPageFloor();
    void exportAgainstFloor();
    void severalFiles_data();
    void severalFiles();

private:
    QProcessEnvironment environment() const;
    bool writeSheet(const QString &path, int file) const;
    // Milliseconds the program took from start to exit, or a negative value when it failed.
    double timedRun(const QString &program, const QStringList &args) const;
    QTemporaryDir m_dir;
    QString m_input;
    SilentPrintServer m_silentServer;
};

void BenchExport::initTestCase()
{
    QVERIFY(m_silentServer.listening());
    m_input = m_dir.filePath(QStringLiteral("sheet.csv"));
    QVERIFY(writeSheet(m_input, 0));
}

bool BenchExport::writeSheet(const QString &path, int file) const
{
    // Every file its own products, as a shop's sheets are: nothing measured or shaped for one
    // page comes again on the next.
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n) {
        const int product = file * kLabelCount + n;
        record(sheet, n).jan =
            fixture::withCheckDigit(QStringLiteral("490%1").arg(product, 9, 10, QLatin1Char('0')));
        record(sheet, n).productName = QStringLiteral("特選しょうゆ%1").arg(product);
        record(sheet, n).price = QString::number(98 + product * 10 % 9900);
    }
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return writeLabelFile(path, sheet, pattern).written;
}

QProcessEnvironment BenchExport::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("CUPS_SERVER"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    return env;
}

void BenchExport::exportProcess_data()
{
    QTest::addColumn<bool>("silentServer");
    QTest::newRow("no print server") << false;
    // Only ever a port on this machine's loopback address.
    QTest::newRow("print server that never answers") << true;
}

void BenchExport::exportProcess()
{
    QFETCH(bool, silentServer);
    QProcessEnvironment env = environment();
    if (silentServer)
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromLatin1(m_silentServer.address()));
    const QStringList args{QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("out.pdf")),
                           m_input};
    int status = -1;
    QBENCHMARK
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(SHELFLABELS_PROGRAM), args);
        // Long enough to see a stall for what it is, bounded so that the run ends by itself.
        if (!process.waitForFinished(60000))
            process.kill();
        process.waitForFinished();
        status = process.exitCode();
    }
    QCOMPARE(status, 0);
}

void BenchExport::emptyPageFloor()
{
    const QStringList args{m_dir.filePath(QStringLiteral("floor.pdf"))};
    int status = -1;
    QBENCHMARK
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(PDF_FLOOR_PROGRAM), args);
        process.waitForFinished(60000);
        status = process.exitCode();
    }
    QCOMPARE(status, 0);
}

double BenchExport::timedRun(const QString &program, const QStringList &args) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    const bool finished = process.waitForFinished(60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!finished)
        process.kill();
    process.waitForFinished();
    return finished && process.exitCode() == 0 ? ms : -1;
}

void BenchExport::exportAgainstFloor()
{
    // Which of the two goes first alternates, so that neither always starts on a warmer machine.
    constexpr int kPairs = 21;
    const QStringList floorArgs{m_dir.filePath(QStringLiteral("floor.pdf"))};
    const QStringList exportArgs{QStringLiteral("--print-pdf"),
                                 m_dir.filePath(QStringLiteral("out.pdf")), m_input};
    QList<double> floors, exports, ratios;
    for (int k = 0; k < kPairs; ++k) {
        double floor = 0, exported = 0;
        if (k % 2 == 0) {
            floor = timedRun(QStringLiteral(PDF_FLOOR_PROGRAM), floorArgs);
            exported = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), exportArgs);
        } else {
            exported = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), exportArgs);
            floor = timedRun(QStringLiteral(PDF_FLOOR_PROGRAM), floorArgs);
        }
        QVERIFY(floor > 0 && exported > 0);
        floors.append(floor);
        exports.append(exported);
        ratios.append(exported / floor);
    }
    for (QList<double> *figures : {&floors, &exports, &ratios})
        std::sort(figures->begin(), figures->end());
    qInfo("%d pairs: floor median %.1f ms, export median %.1f ms, export / floor median %.2f "
          "(%.2f-%.2f)",
          kPairs, floors.at(kPairs / 2), exports.at(kPairs / 2), ratios.at(kPairs / 2),
          ratios.first(), ratios.last());
}

void BenchExport::severalFiles_data()
{
    QTest::addColumn<int>("files");
    // The time per page after the first is the difference over 99 pages.
    QTest::newRow("1 label file") << 1;
    QTest::newRow("100 label files") << 100;
}

void BenchExport::severalFiles()
{
    QFETCH(int, files);
    QStringList args{QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("many.pdf"))};
    for (int k = 0; k < files; ++k) {
        const QString file = m_dir.filePath(QStringLiteral("sheet-%1.csv").arg(k));
        if (!QFile::exists(file))
            QVERIFY(writeSheet(file, k));
        args.append(file);
    }
    int status = -1;
    QBENCHMARK
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(SHELFLABELS_PROGRAM), args);
        if (!process.waitForFinished(120000))
            process.kill();
        process.waitForFinished();
        status = process.exitCode();
    }
    QCOMPARE(status, 0);
}

QTEST_MAIN(BenchExport)
#include "bench_export.moc"
