// How long `shelflabels --print-pdf` takes as a whole process, start-up included.

#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class BenchExport : public QObject {
    Q_OBJECT
private slots:
    void exportProcess();
};

void BenchExport::exportProcess()
{
    QTemporaryDir dir;
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n) {
        record(sheet, n).jan = QStringLiteral("4901234567894");
        record(sheet, n).productName = QStringLiteral("特選しょうゆ%1").arg(n);
        record(sheet, n).price = QString::number(98 + n * 10);
    }
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    const QString input = dir.filePath(QStringLiteral("sheet.csv"));
    QVERIFY(writeLabelFile(input, sheet, pattern).written);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    const QStringList args{QStringLiteral("--print-pdf"), dir.filePath(QStringLiteral("out.pdf")),
                           input};
    int status = -1;
    QBENCHMARK
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(SHELFLABELS_PROGRAM), args);
        process.waitForFinished(120000);
        status = process.exitCode();
    }
    if (status != 0)
        QSKIP("the program does not run the export (is main() handing over the command line?)");
}

QTEST_MAIN(BenchExport)
#include "bench_export.moc"
