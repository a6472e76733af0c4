// How long `shelflabels --print-pdf` takes as a whole process, start-up included: with no print
// server, with a configured one that takes the connection and never answers, and the floor of
// any export (an empty page written by a bare QGuiApplication) to read the figures against; and
// one PDF of 1 and of 100 label files.

#include "SilentPrintServer.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class BenchExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportProcess_data();
    void exportProcess();
    void emptyPageFloor();
    void severalFiles_data();
    void severalFiles();

private:
    QProcessEnvironment environment() const;
    QTemporaryDir m_dir;
    QString m_input;
    SilentPrintServer m_silentServer;
};

void BenchExport::initTestCase()
{
    QVERIFY(m_silentServer.listening());
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n) {
        record(sheet, n).jan = QStringLiteral("4901234567894");
        record(sheet, n).productName = QStringLiteral("特選しょうゆ%1").arg(n);
        record(sheet, n).price = QString::number(98 + n * 10);
    }
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    m_input = m_dir.filePath(QStringLiteral("sheet.csv"));
    QVERIFY(writeLabelFile(m_input, sheet, pattern).written);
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
        const QString copy = m_dir.filePath(QStringLiteral("sheet-%1.csv").arg(k));
        if (!QFile::exists(copy))
            QVERIFY(QFile::copy(m_input, copy));
        args.append(copy);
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
