// The entry window's first paint as a clerk meets it: `shelflabels FILE` started as a whole
// process on a full sheet until the preview has been painted, against the floor of a bare Qt
// Widgets window's first paint, both on an X display (run it as `xvfb-run -a
// build/bench/bench_firstpaint`). Each program reports its paint on a pipe the moment it is
// painted and then ends; the figure is the start to that report, the start to the end (the
// windows, modules and threads torn down as well) a figure beside it. The ratios are taken from
// pairs of runs, one right after the other.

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
    TimedRun run(bool entry, const QProcessEnvironment &env) const;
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

TimedRun BenchFirstPaint::run(bool entry, const QProcessEnvironment &env) const
{
    const QString paintVariable = QStringLiteral("SHELFLABELS_BENCH_PAINT_FD");
    return entry ? timedRun(QStringLiteral(SHELFLABELS_PROGRAM), {m_sheet}, env, paintVariable)
                 : timedRun(QStringLiteral(WINDOW_FLOOR_PROGRAM), {}, env, paintVariable);
}

// Whole processes, from the start to the end.
void BenchFirstPaint::bareWindow()
{
    TimedRun timed;
    QBENCHMARK { timed = run(false, environment()); }
    QVERIFY(timed.ms > 0 && timed.reportedMs > 0);
}

void BenchFirstPaint::entryWindow()
{
    TimedRun timed;
    QBENCHMARK { timed = run(true, environment()); }
    QVERIFY(timed.ms > 0 && timed.reportedMs > 0);
}

void BenchFirstPaint::entryAgainstBareWindow()
{
    constexpr int kPairs = 21;
    const QProcessEnvironment env = environment();
    QList<double> floors, entries, ratios, floorEnds, entryEnds, endRatios;
    for (int k = 0; k < kPairs; ++k) {
        TimedRun floor, entry;
        if (k % 2 == 0) {
            floor = run(false, env);
            entry = run(true, env);
        } else {
            entry = run(true, env);
            floor = run(false, env);
        }
        // A run that did not report its paint, or failed, fails the pair.
        QVERIFY(floor.reportedMs > 0 && entry.reportedMs > 0);
        QVERIFY(floor.ms > 0 && entry.ms > 0);
        floors.append(floor.reportedMs);
        entries.append(entry.reportedMs);
        ratios.append(entry.reportedMs / floor.reportedMs);
        floorEnds.append(floor.ms);
        entryEnds.append(entry.ms);
        endRatios.append(entry.ms / floor.ms);
    }
    // The start to the end as a line of its own that does not end in "median" and a figure, so
    // that bench/figures.sh tabulates the first paint's ratio alone for this function.
    qInfo("%d pairs, start to end: bare window median %.1f ms, entry window median %.1f ms, "
          "ratio %.3f (median)",
          kPairs, median(floorEnds), median(entryEnds), median(endRatios));
    qInfo("%d pairs, start to first paint: bare window median %.1f ms, entry window median "
          "%.1f ms, ratio median %.3f",
          kPairs, median(floors), median(entries), median(ratios));
}

QTEST_GUILESS_MAIN(BenchFirstPaint)
#include "bench_firstpaint.moc"
