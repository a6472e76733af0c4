// The entry window's first paint as a clerk meets it: `shelflabels FILE` started as a whole
// process on a full sheet until the preview has been painted, against the floor of a bare Qt
// Widgets window's first paint, both on an X display (run it as `xvfb-run -a
// build/bench/bench_firstpaint`). The ratio is taken from pairs of runs, one right after the
// other.

#include "BenchSheets.h"
#include "TimedRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

class BenchFirstPaint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void bareWindow();
    void entryWindow();
    void entryAgainstBareWindow();

private:
    QProcessEnvironment environment() const;
    QTemporaryDir m_dir;
    QString m_sheet;
};

void BenchFirstPaint::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: run this benchmark under xvfb-run -a");
    m_sheet = m_dir.filePath(QStringLiteral("full.csv"));
    QVERIFY(writeFullSheet(m_sheet, 0));
}

QProcessEnvironment BenchFirstPaint::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("SHELFLABELS_BENCH_QUIT_AFTER_PAINT"), QStringLiteral("1"));
    return env;
}

void BenchFirstPaint::bareWindow()
{
    double ms = 0;
    QBENCHMARK { ms = timedRun(QStringLiteral(WINDOW_FLOOR_PROGRAM), {}, environment()).ms; }
    QVERIFY(ms > 0);
}

void BenchFirstPaint::entryWindow()
{
    double ms = 0;
    QBENCHMARK { ms = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), {m_sheet}, environment()).ms; }
    QVERIFY(ms > 0);
}

void BenchFirstPaint::entryAgainstBareWindow()
{
    constexpr int kPairs = 21;
    const QProcessEnvironment env = environment();
    QList<double> floors, entries, ratios;
    for (int k = 0; k < kPairs; ++k) {
        double floor = 0, entry = 0;
        if (k % 2 == 0) {
            floor = timedRun(QStringLiteral(WINDOW_FLOOR_PROGRAM), {}, env).ms;
            entry = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), {m_sheet}, env).ms;
        } else {
            entry = timedRun(QStringLiteral(SHELFLABELS_PROGRAM), {m_sheet}, env).ms;
            floor = timedRun(QStringLiteral(WINDOW_FLOOR_PROGRAM), {}, env).ms;
        }
        QVERIFY(floor > 0 && entry > 0);
        floors.append(floor);
        entries.append(entry);
        ratios.append(entry / floor);
    }
    qInfo("%d pairs: bare window median %.1f ms, entry window median %.1f ms, ratio median %.3f",
          kPairs, median(floors), median(entries), median(ratios));
}

QTEST_GUILESS_MAIN(BenchFirstPaint)
#include "bench_firstpaint.moc"
