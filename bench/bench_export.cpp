// How long `shelflabels --print-pdf` takes as a whole process, start-up included, on a full sheet
// (all six fields, the shipped pattern) and on the thin sheet of earlier figures (JAN, name and
// price): with no print server and with a configured one that takes the connection and never
// answers. Against two floors, each a process of its own: the empty page (a bare QGuiApplication
// writing one empty page) and the text floor (the same texts in the same fonts and the same bars
// drawn with plain QPainter calls, no logic). The ratios are taken from pairs of runs, one right
// after the other: this machine's speed drifts within the minutes between two benchmark
// functions, and a ratio of figures taken apart would carry the drift. Then one PDF of 1, 100
// and 1,000 label files, with the peak memory of the process.

#include "BenchSheets.h"
#include "RecordingSurface.h"
#include "SilentPrintServer.h"
#include "TimedRun.h"
#include "pattern/FontFaces.h"
#include "render/SheetRenderer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace shelflabels;

namespace {

QString colourName(Colour colour) { return toQColor(colour).name(); }

// The page of a sheet as drawing operations for the text floor, in device pixels at 600 dpi.
QByteArray floorOperations(const LabelSheet &sheet, const LayoutPattern &pattern)
{
    constexpr double kDpi = 600;
    RecordingSurface surface(true, 1440.0 / kDpi);
    SheetGeometry geometry;
    LayoutPattern startPattern;
    loadStartupPattern(startPattern, geometry,
                       PatternFileLocation{QString(), QString(), QStringLiteral(SHIPPED_DATA_DIR)});
    geometry.zoom = 1.0;
    drawSheet(surface, sheet, pattern, geometry, printerOptions());
    const auto px = [&](const SurfaceCall &call, double v) {
        return call.scale == ScaleMode::Pixels ? v : v * kDpi / 25.4;
    };
    QByteArray out;
    QByteArray font;
    for (const SurfaceCall &call : surface.calls) {
        if (call.op == SurfaceOp::PrintText) {
            const QByteArray f = "F\t" + standInFace(call.fontName).toUtf8() + '\t'
                                 + QByteArray::number(call.fontSize) + '\t'
                                 + (call.bold ? "1" : "0") + '\t' + (call.italic ? "1" : "0") + '\t'
                                 + (call.underline ? "1" : "0") + '\n';
            if (f != font)
                out += font = f;
            out += "T\t" + QByteArray::number(px(call, call.args.at(0))) + '\t'
                   + QByteArray::number(px(call, call.args.at(1))) + '\t'
                   + colourName(call.colour).toLatin1() + '\t' + call.text.toUtf8() + '\n';
        } else if (call.op == SurfaceOp::FillBoxAt || call.op == SurfaceOp::FillBox) {
            out += "R";
            for (int k = 0; k < 4; ++k)
                out += '\t' + QByteArray::number(px(call, call.args.at(k)));
            out += '\t' + colourName(call.colour).toLatin1() + '\n';
        }
    }
    return out;
}

}  // namespace

class BenchExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportProcess_data();
    void exportProcess();
    void emptyPageFloor();
    void textFloor();
    void exportAgainstFloors_data();
    void exportAgainstFloors();
    void severalFiles_data();
    void severalFiles();

private:
    QProcessEnvironment environment() const;
    QStringList exportArgs(const QString &sheet) const;
    QTemporaryDir m_dir;
    QString m_full;
    QString m_thin;
    QString m_operations;
    SilentPrintServer m_silentServer;
};

void BenchExport::initTestCase()
{
    QVERIFY(m_silentServer.listening());
    m_full = m_dir.filePath(QStringLiteral("full.csv"));
    m_thin = m_dir.filePath(QStringLiteral("thin.csv"));
    QVERIFY(writeFullSheet(m_full, 0));
    QVERIFY(writeThinSheet(m_thin, 0));
    m_operations = m_dir.filePath(QStringLiteral("full.ops"));
    QFile ops(m_operations);
    QVERIFY(ops.open(QIODevice::WriteOnly));
    const QByteArray operations = floorOperations(fullSheet(0), shippedPattern());
    QVERIFY(operations.count("\nT\t") + operations.startsWith("T\t") > 0);
    QCOMPARE(ops.write(operations), operations.size());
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

QStringList BenchExport::exportArgs(const QString &sheet) const
{
    return {QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("out.pdf")), sheet};
}

void BenchExport::exportProcess_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("silentServer");
    QTest::newRow("full sheet, no print server") << true << false;
    // Only ever a port on this machine's loopback address.
    QTest::newRow("full sheet, print server that never answers") << true << true;
    QTest::newRow("thin sheet (JAN, name, price), no print server") << false << false;
}

void BenchExport::exportProcess()
{
    QFETCH(bool, full);
    QFETCH(bool, silentServer);
    QProcessEnvironment env = environment();
    if (silentServer)
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromLatin1(m_silentServer.address()));
    double ms = 0;
    QBENCHMARK
    {
        ms = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), exportArgs(full ? m_full : m_thin), env)
                 .ms;
    }
    QVERIFY(ms > 0);
}

void BenchExport::emptyPageFloor()
{
    double ms = 0;
    QBENCHMARK
    {
        ms = timedRun(QStringLiteral(PDF_FLOOR_PROGRAM),
                      {m_dir.filePath(QStringLiteral("floor.pdf"))}, environment())
                 .ms;
    }
    QVERIFY(ms > 0);
}

void BenchExport::textFloor()
{
    double ms = 0;
    QBENCHMARK
    {
        ms = timedRun(QStringLiteral(TEXT_FLOOR_PROGRAM),
                      {m_operations, m_dir.filePath(QStringLiteral("text-floor.pdf"))},
                      environment())
                 .ms;
    }
    QVERIFY(ms > 0);
}

void BenchExport::exportAgainstFloors_data()
{
    QTest::addColumn<QString>("floor");
    QTest::newRow("full sheet against the text floor") << "text";
    QTest::newRow("full sheet against the empty page") << "empty";
    QTest::newRow("thin sheet against the empty page") << "thin";
}

void BenchExport::exportAgainstFloors()
{
    QFETCH(QString, floor);
    // Which of the two goes first alternates, so that neither always starts on a warmer machine.
    constexpr int kPairs = 21;
    const bool text = floor == QLatin1String("text");
    const QString floorProgram =
        text ? QStringLiteral(TEXT_FLOOR_PROGRAM) : QStringLiteral(PDF_FLOOR_PROGRAM);
    const QStringList floorArgs =
        text ? QStringList{m_operations, m_dir.filePath(QStringLiteral("text-floor.pdf"))}
             : QStringList{m_dir.filePath(QStringLiteral("floor.pdf"))};
    const QStringList args = exportArgs(floor == QLatin1String("thin") ? m_thin : m_full);
    const QProcessEnvironment env = environment();
    QList<double> floors, exports, ratios;
    for (int k = 0; k < kPairs; ++k) {
        double floorMs = 0, exported = 0;
        if (k % 2 == 0) {
            floorMs = timedRun(floorProgram, floorArgs, env).ms;
            exported = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), args, env).ms;
        } else {
            exported = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), args, env).ms;
            floorMs = timedRun(floorProgram, floorArgs, env).ms;
        }
        QVERIFY(floorMs > 0 && exported > 0);
        floors.append(floorMs);
        exports.append(exported);
        ratios.append(exported / floorMs);
    }
    qInfo("%d pairs: floor median %.1f ms, export median %.1f ms, export / floor median %.3f",
          kPairs, median(floors), median(exports), median(ratios));
}

void BenchExport::severalFiles_data()
{
    QTest::addColumn<int>("files");
    // The time per page after the first is the difference over the further pages; the peak
    // memory of 1,000 against 1 tells whether the job's memory grows with its pages.
    QTest::newRow("1 label file") << 1;
    QTest::newRow("100 label files") << 100;
    QTest::newRow("1000 label files") << 1000;
}

void BenchExport::severalFiles()
{
    QFETCH(int, files);
    QStringList args{QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("many.pdf"))};
    for (int k = 0; k < files; ++k) {
        const QString file = m_dir.filePath(QStringLiteral("sheet-%1.csv").arg(k));
        if (!QFile::exists(file))
            QVERIFY(writeFullSheet(file, k));
        args.append(file);
    }
    TimedRun run;
    QBENCHMARK { run = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), args, environment()); }
    QVERIFY(run.ms > 0);
    qInfo("peak RSS %ld KiB", run.peakRssKiB);
}

QTEST_MAIN(BenchExport)
#include "bench_export.moc"
