// How long the checks before printing take, and the export of many sheets into one PDF. Each
// figure is timed over 11 runs and printed as median and range, then measured by QBENCHMARK.

#include "../tests/cli/ExportRun.h"
#include "RenderFixture.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "print/Preflight.h"
#include "render/PdfFile.h"
#include "startup/Startup.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace shelflabels;

namespace {

constexpr int kRuns = 11;

// As long as the boxes let a clerk make a label, every JAN its own. Sheet k has JANs, names and
// prices of its own, and makers, specs and lots that change from label to label in a sheet of
// ten makers, as a shop's sheets do.
void fillSheet(LabelSheet &sheet, int k = 0)
{
    static const QStringList makers{QStringLiteral("株式会社大和"), QStringLiteral("山田食品"),
                                    QStringLiteral("丸一製菓"),     QStringLiteral("東洋乳業"),
                                    QStringLiteral("北海水産"),     QStringLiteral("日の出醤油"),
                                    QStringLiteral("村上農園"),     QStringLiteral("三河屋酒造"),
                                    QStringLiteral("富士製麺"),     QStringLiteral("中央青果")};
    for (int n = 1; n <= kLabelCount; ++n) {
        const int id = k * kLabelCount + n;
        record(sheet, n) = {
            fixture::withCheckDigit(QStringLiteral("490%1").arg(id, 9, 10, QLatin1Char('0'))),
            makers.at((n + k) % makers.size()),
            QStringLiteral("特選国産大豆絹ごし豆腐%1").arg(id),
            QStringLiteral("%1ｇ×%2パック入").arg(100 + (id % 7) * 50).arg(1 + id % 3),
            QStringLiteral("ロット%1").arg(261220 + id % 40),
            QString::number(10000 + id * 111 % 89000)};
    }
}

// Median, fastest and slowest of kRuns runs, in milliseconds, on one line.
void report(const char *what, const std::function<void()> &run)
{
    // QBENCHMARK runs the test function more than once; the figures are taken the first time.
    static QStringList reported;
    if (reported.contains(QLatin1String(what)))
        return;
    reported.append(QLatin1String(what));
    QList<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    qInfo("%s: median %.1f ms, %.1f-%.1f ms, %d runs", what, ms.at(kRuns / 2), ms.first(),
          ms.last(), kRuns);
}

}  // namespace

class BenchPreflight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void preflight_data();
    void preflight();
    void exportSheets_data();
    void exportSheets();

private:
    QTemporaryDir m_dir;
    LabelSheet m_sheet;
    QList<LabelSheet> m_sheets;  // each of the files' own
    LayoutPattern m_pattern;
    SheetGeometry m_geometry;
    QStringList m_files;
};

void BenchPreflight::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpApplication(*qApp);
    restoreDefaultPattern(m_pattern, m_geometry);
    fillSheet(m_sheet);
    for (int k = 0; k < 100; ++k) {
        LabelSheet sheet;
        fillSheet(sheet, k);
        const QString path = m_dir.filePath(QStringLiteral("sheet%1.csv").arg(k));
        QVERIFY(writeLabelFile(path, sheet, m_pattern).written);
        m_files.append(path);
        m_sheets.append(sheet);
    }
}

void BenchPreflight::preflight_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("decode");
    QTest::addColumn<bool>("newSheets");  // another of the files' sheets each run
    QTest::newRow("30 labels at 600 dpi, decoded") << 600 << true << false;
    QTest::newRow("30 labels at 600 dpi, measured only") << 600 << false << false;
    QTest::newRow("30 labels at 1200 dpi, decoded") << 1200 << true << false;
    QTest::newRow("30 labels at 600 dpi, decoded, a sheet of its own each run")
        << 600 << true << true;
}

void BenchPreflight::preflight()
{
    QFETCH(int, dpi);
    QFETCH(bool, decode);
    QFETCH(bool, newSheets);
    const PreflightOptions options{dpi, decode};
    qsizetype next = 0;
    const auto sheet = [&]() -> const LabelSheet & {
        return newSheets ? m_sheets.at(next++ % m_sheets.size()) : m_sheet;
    };
    // In the shipped layout these specs and lots touch the five-digit prices, which the check
    // says and confirms glyph by glyph: part of what is timed. Nothing else may be found.
    PreflightReport checked = preflightSheet(sheet(), m_pattern, m_geometry, allLabels(), options);
    checked.problems.removeIf(
        [](const PreflightProblem &p) { return p.check == PreflightCheck::TextOverText; });
    QVERIFY2(checked.clean(), qPrintable(checked.lines().join(u'\n')));
    report(QTest::currentDataTag(),
           [&] { preflightSheet(sheet(), m_pattern, m_geometry, allLabels(), options); });
    QBENCHMARK { preflightSheet(sheet(), m_pattern, m_geometry, allLabels(), options); }
}

void BenchPreflight::exportSheets_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("wholeExport");  // read, check and draw, or the drawing alone
    QTest::newRow("export of 1 file") << 1 << true;
    QTest::newRow("export of 100 files") << 100 << true;
    QTest::newRow("drawing 1 page") << 1 << false;
    QTest::newRow("drawing 100 pages") << 100 << false;
}

void BenchPreflight::exportSheets()
{
    QFETCH(int, files);
    QFETCH(bool, wholeExport);
    const QString pdf = m_dir.filePath(QStringLiteral("sheets.pdf"));
    const QStringList args =
        QStringList{QStringLiteral("--print-pdf"), pdf} + m_files.mid(0, files);
    QList<PdfSheet> pages;
    for (int k = 0; k < files; ++k)
        pages.append(PdfSheet{m_sheets.at(k), m_pattern, m_geometry});
    const auto run = [&] {
        if (wholeExport)
            QCOMPARE(exportPdf(args).status, kExitPrinted);
        else
            QVERIFY(!drawSheetsPdf(pages, 600).bytes.isEmpty());
    };
    run();
    report(QTest::currentDataTag(), run);
    QBENCHMARK { run(); }
}

QTEST_MAIN(BenchPreflight)
#include "bench_preflight.moc"
