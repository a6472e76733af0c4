// What the export puts on paper, read back as a user would (pdftoppm, zbarimg): a fresh
// installation's full sheet with blank paper between the cells, several sheets, a range of
// labels, the preflight's verdict with --strict, and the calibration page's outlines.

#include "ExportRun.h"
#include "PrintedPage.h"
#include "RenderFixture.h"
#include "cli/CommandLine.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "startup/Startup.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cmath>

using namespace shelflabels;

namespace {

constexpr int kRasterDpi = 254;  // ten pixels to the millimetre
constexpr double kPixelsPerMm = kRasterDpi / 25.4;

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/cli/shelflabels");
}

// An EAN-13 of its own for label n, its check digit by the tests' own rule.
QString ean13(int n)
{
    return fixture::withCheckDigit(QStringLiteral("490%1").arg(n, 9, 10, QLatin1Char('0')));
}

// As long as the boxes let a clerk make a label: full-width makers of 6 characters, names of
// 13, specs and lots of 10, five-digit prices.
LabelRecord fullLabel(int n)
{
    return {ean13(n),
            QStringLiteral("株式会社大和"),
            QStringLiteral("特選国産大豆絹ごし豆腐%1").arg(n, 2, 10, QChar(u'０')).left(13),
            QStringLiteral("３００ｇ×２パック入"),
            QStringLiteral("ロット２６１２２０%1").arg(n % 10),
            QStringLiteral("%1").arg(10000 + n * 111)};
}

// In the shipped layout a spec and a lot of nine or ten full-width characters run into the
// price's digits, and the check before printing says so for every full label. What these tests
// look for is the rest of what it says.
bool isFullLabelOverlap(const QString &line)
{
    return line.endsWith(QStringLiteral("規格と売価が重なって印刷されます"))
           || line.endsWith(QStringLiteral("ロットと売価が重なって印刷されます"));
}

Export exportFullLabels(const QStringList &args)
{
    Export e = exportPdf(args);
    e.errorLines.removeIf(isFullLabelOverlap);
    return e;
}

// Page page (1 on) as a grey picture, also left as base.pgm for the decoder.
QImage rasterisePage(const QString &pdf, const QString &base, int page)
{
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(kRasterDpi), QStringLiteral("-gray"),
                       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                       QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".pgm"));
}

int pageCount(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    for (const QString &line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

bool inked(const QImage &page, int x, int y) { return qGray(page.pixel(x, y)) < 200; }

// Whether a band of paper (in mm) holds no ink at all.
bool blank(const QImage &page, const QRectF &mm)
{
    const QRect band(
        int(std::floor(mm.left() * kPixelsPerMm)), int(std::floor(mm.top() * kPixelsPerMm)),
        int(std::ceil(mm.width() * kPixelsPerMm)), int(std::ceil(mm.height() * kPixelsPerMm)));
    const QRect inside = band.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (inked(page, x, y))
                return false;
    return true;
}

QString writeSheet(const QString &path, const LabelSheet &sheet, const LayoutPattern &pattern)
{
    writeLabelFile(path, sheet, pattern);
    return path;
}

}  // namespace

class TestExportSheets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void freshInstallationLeavesPaperBetweenCells();
    void severalSheetsOnePageEach();
    void aFileThatIsNoSheetWritesNothing();
    void onlyTheChosenLabelsPrint();
    void strictWritesNothingWhenSomethingIsWrong();
    void problemsOfSeveralSheetsInPageOrder();
    void testPageOutlinesFallOnThePitch_data();
    void testPageOutlinesFallOnThePitch();

private:
    QTemporaryDir m_dir;
    LayoutPattern m_fitting;  // the layout デフォルト gives
};

void TestExportSheets::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpApplication(*qApp);
    SheetGeometry unused;
    restoreDefaultPattern(m_fitting, unused);
    // A position the clerk calibrated and kept with pt保存.
    ItemWriter writer;
    writePatternBlock(writer, m_fitting, PrintOrigin{19.5, 22});
    const PatternFileLocation location = defaultPatternFileLocation();
    QVERIFY(QDir().mkpath(location.configDir));
    QFile data(patternFileSavePath(location));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(encodeShiftJis(writer.text).value());
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the pages");
}

void TestExportSheets::freshInstallationLeavesPaperBetweenCells()
{
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    // The program of the build tree with a user who has no data.txt: it starts from the one
    // it ships. The sheet carries the pattern that start gives, as a save would write it.
    LayoutPattern pattern;
    SheetGeometry geometry;
    QTemporaryDir config;
    const QString shipped = QStringLiteral(FIXTURES_DIR "/../../data");
    QCOMPARE(loadPatternAsAtStart(pattern, geometry,
                                  PatternFileLocation{config.path(), QString(), shipped})
                 .status,
             PatternLoadStatus::Read);
    LabelSheet sheet;
    QSet<QString> expected;
    for (int n = 1; n <= kLabelCount; ++n) {
        record(sheet, n) = fullLabel(n);
        expected.insert(QStringLiteral("EAN-13:") + ean13(n));
    }
    const QString file = writeSheet(m_dir.filePath(QStringLiteral("full.csv")), sheet, pattern);
    const QString pdf = m_dir.filePath(QStringLiteral("full.pdf"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(env);
    process.start(programPath(), {QStringLiteral("--print-pdf"), pdf, file});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), kExitPrinted);
    // Nothing for the preflight to say but the overlaps every full label has.
    QStringList said =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!said.isEmpty());
    said.removeIf(isFullLabelOverlap);
    QCOMPARE(said, QStringList());

    const QString base = m_dir.filePath(QStringLiteral("full"));
    const QImage page = rasterisePage(pdf, base, 1);
    QVERIFY(!page.isNull());
    QCOMPARE(printed::decode(base + QStringLiteral(".pgm")), expected);
    // A strip of blank paper along every edge between two cells, and around the sheet.
    const double left = geometry.originX, top = geometry.originY;
    const double strip = 0.3;
    for (int c = 0; c <= kColumns; ++c)
        QVERIFY2(blank(page, QRectF(left + c * kCellWidthMm - strip, top, 2 * strip,
                                    kRows * kCellHeightMm)),
                 qPrintable(QStringLiteral("ink across the edge at column %1").arg(c)));
    for (int r = 0; r <= kRows; ++r)
        QVERIFY2(blank(page, QRectF(left, top + r * kCellHeightMm - strip, kColumns * kCellWidthMm,
                                    2 * strip)),
                 qPrintable(QStringLiteral("ink across the edge at row %1").arg(r)));
    // And every label did print: each cell has ink.
    for (int n = 1; n <= kLabelCount; n += 7)
        QVERIFY(
            !blank(page, QRectF(left + labelColumn(n) * kCellWidthMm,
                                top + labelRow(n) * kCellHeightMm, kCellWidthMm, kCellHeightMm)));
}

void TestExportSheets::severalSheetsOnePageEach()
{
    QStringList files;
    QList<QString> jans;
    for (int k = 0; k < 3; ++k) {
        LabelSheet sheet;
        record(sheet, 1 + k) = fullLabel(11 * k + 1);
        jans.append(ean13(11 * k + 1));
        files.append(
            writeSheet(m_dir.filePath(QStringLiteral("sheet%1.csv").arg(k)), sheet, m_fitting));
    }
    const QString pdf = m_dir.filePath(QStringLiteral("three.pdf"));
    const Export e = exportFullLabels(QStringList{QStringLiteral("--print-pdf"), pdf} + files);
    QCOMPARE(e.status, kExitPrinted);
    QCOMPARE(e.errorLines, QStringList());
    QCOMPARE(pageCount(pdf), 3);
    for (int k = 0; k < 3; ++k) {
        const QString base = m_dir.filePath(QStringLiteral("three-%1").arg(k));
        QVERIFY(!rasterisePage(pdf, base, k + 1).isNull());
        QCOMPARE(printed::decode(base + QStringLiteral(".pgm")),
                 QSet<QString>{QStringLiteral("EAN-13:") + jans.at(k)});
    }
}

void TestExportSheets::aFileThatIsNoSheetWritesNothing()
{
    LabelSheet sheet;
    record(sheet, 1) = fullLabel(1);
    const QString good = writeSheet(m_dir.filePath(QStringLiteral("good.csv")), sheet, m_fitting);
    const QString foreign = m_dir.filePath(QStringLiteral("notes.txt"));
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("shopping list\r\n");
    f.close();
    const QString pdf = m_dir.filePath(QStringLiteral("never.pdf"));
    const Export e = exportFullLabels({QStringLiteral("--print-pdf"), pdf, good, foreign, good});
    QCOMPARE(e.status, kExitBadInput);
    QCOMPARE(e.errorLines.size(), 1);
    QVERIFY2(e.errorLines.first().startsWith(foreign), qPrintable(e.errorLines.first()));
    QVERIFY(!QFile::exists(pdf));
}

void TestExportSheets::onlyTheChosenLabelsPrint()
{
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n)
        record(sheet, n) = fullLabel(n);
    record(sheet, 3).jan = QStringLiteral("4901234567890");  // wrong, but not printed
    const QString file = writeSheet(m_dir.filePath(QStringLiteral("range.csv")), sheet, m_fitting);
    const QString pdf = m_dir.filePath(QStringLiteral("range.pdf"));
    const Export e =
        exportFullLabels({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--labels"),
                          QStringLiteral("7-12,15"), file});
    QCOMPARE(e.status, kExitPrinted);
    QCOMPARE(e.errorLines, QStringList());  // label 3 does not print, so it is not checked
    const QString base = m_dir.filePath(QStringLiteral("range"));
    const QImage page = rasterisePage(pdf, base, 1);
    QSet<QString> expected;
    for (const int n : {7, 8, 9, 10, 11, 12, 15})
        expected.insert(QStringLiteral("EAN-13:") + ean13(n));
    QCOMPARE(printed::decode(base + QStringLiteral(".pgm")), expected);
    // The cells of the other labels stay blank paper, so a partly used sheet can go in again.
    LayoutPattern pattern;
    SheetGeometry g;
    loadPatternAsAtStart(pattern, g);
    g.zoom = 1.0;
    for (const int n : {1, 6, 13, 14, 16, 30})
        QVERIFY2(blank(page,
                       QRectF(labelOriginX(g, n), labelOriginY(g, n), kCellWidthMm, kCellHeightMm)),
                 qPrintable(QStringLiteral("label %1 printed").arg(n)));
}

void TestExportSheets::strictWritesNothingWhenSomethingIsWrong()
{
    LabelSheet sheet;
    record(sheet, 1) = fullLabel(1);
    // A spec and a lot that keep clear of the price: label 1 alone has nothing wrong.
    record(sheet, 1).spec = QStringLiteral("３００ｇ");
    record(sheet, 1).lot = QStringLiteral("ロット１");
    record(sheet, 2) = fullLabel(2);
    record(sheet, 2).jan = QStringLiteral("490123456789");
    const QString file = writeSheet(m_dir.filePath(QStringLiteral("strict.csv")), sheet, m_fitting);
    const QString pdf = m_dir.filePath(QStringLiteral("strict.pdf"));
    const QByteArray earlier = "%PDF-1.4\n% the earlier sheet\n";
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(earlier);
    f.close();

    const Export strict =
        exportFullLabels({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--strict"), file});
    QCOMPARE(strict.status, kExitProblemsFound);
    QVERIFY2(strict.errorLines.first().startsWith(QStringLiteral("ラベル2: JAN「490123456789」")),
             qPrintable(strict.errorLines.join(u'\n')));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    f.close();

    // Only label 1 prints: nothing is wrong with it, so --strict writes the page.
    QCOMPARE(exportFullLabels({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--strict"),
                               QStringLiteral("--labels=1"), file})
                 .status,
             kExitPrinted);
    // Without --strict the same list goes to standard error and the page is written.
    const Export lenient = exportFullLabels({QStringLiteral("--print-pdf"), pdf, file});
    QCOMPARE(lenient.status, kExitPrinted);
    QCOMPARE(lenient.errorLines, QStringList{strict.errorLines.first()});
}

// The sheets are checked while the pages are drawn: the list still comes page by page, each
// line after its file's name, and --strict still keeps the earlier PDF whole.
void TestExportSheets::problemsOfSeveralSheetsInPageOrder()
{
    QStringList files;
    for (int k = 0; k < 4; ++k) {
        LabelSheet sheet;
        for (int n = 1; n <= kLabelCount; ++n)
            record(sheet, n) = fullLabel(n);
        if (k != 1)
            record(sheet, 30 - k).jan = QStringLiteral("490123456789");
        files.append(
            writeSheet(m_dir.filePath(QStringLiteral("order%1.csv").arg(k)), sheet, m_fitting));
    }
    const QString pdf = m_dir.filePath(QStringLiteral("order.pdf"));
    const Export lenient =
        exportFullLabels(QStringList{QStringLiteral("--print-pdf"), pdf} + files);
    QCOMPARE(lenient.status, kExitPrinted);
    QCOMPARE(pageCount(pdf), 4);
    QCOMPARE(lenient.errorLines.size(), 3);
    for (const auto &[line, k] : {std::pair{0, 0}, {1, 2}, {2, 3}})
        QVERIFY2(
            lenient.errorLines.at(line).startsWith(
                QStringLiteral("%1: ラベル%2: JAN「490123456789」").arg(files.at(k)).arg(30 - k)),
            qPrintable(lenient.errorLines.join(u'\n')));

    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray earlier = f.readAll();
    f.close();
    const Export strict = exportFullLabels(
        QStringList{QStringLiteral("--print-pdf"), pdf, QStringLiteral("--strict")} + files);
    QCOMPARE(strict.status, kExitProblemsFound);
    QCOMPARE(strict.errorLines.mid(0, 3), lenient.errorLines);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
}

void TestExportSheets::testPageOutlinesFallOnThePitch_data()
{
    QTest::addColumn<QStringList>("calibration");
    QTest::addColumn<QList<double>>("placed");  // offset X, Y (mm) and scale X, Y expected
    QTest::newRow("as loaded") << QStringList() << QList<double>{0, 0, 1, 1};
    // Moved by +0.3 mm, -0.2 mm and scaled to 99.5 % about label 1's corner.
    QTest::newRow("calibrated") << QStringList{QStringLiteral("--offset"),
                                               QStringLiteral("0.3,-0.2"),
                                               QStringLiteral("--scale"),
                                               QStringLiteral("99.5,99.5")}
                                << QList<double>{0.3, -0.2, 0.995, 0.995};
}

void TestExportSheets::testPageOutlinesFallOnThePitch()
{
    QFETCH(QStringList, calibration);
    QFETCH(QList<double>, placed);
    const QString pdf = m_dir.filePath(QStringLiteral("test-page.pdf"));
    const Export e =
        exportFullLabels(QStringList{QStringLiteral("--test-page"), pdf} + calibration);
    QCOMPARE(e.status, kExitPrinted);
    const QString base = m_dir.filePath(QStringLiteral("test-page"));
    const QImage page = rasterisePage(pdf, base, 1);
    QVERIFY(!page.isNull());

    // The origin the export's Load gives, in the page's text, and the outlines there.
    LayoutPattern pattern;
    SheetGeometry g;
    loadPatternAsAtStart(pattern, g);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished(60000);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    QCOMPARE(g.originX, 19.5);
    g.originX += placed.at(0);
    g.originY += placed.at(1);
    const double sx = placed.at(2), sy = placed.at(3);
    const QString shown =
        placed.at(0) == 0 ? QStringLiteral("X 19.5 mm") : QStringLiteral("X 19.8 mm");
    QVERIFY2(words.contains(shown)
                 && words.contains(placed.at(1) == 0 ? QStringLiteral("Y 22 mm")
                                                     : QStringLiteral("Y 21.8 mm")),
             qPrintable(words.left(400)));

    // Along a row through the middle of label 1, the dark columns are the cells' sides; along a
    // column through the middle of label 1, the rows are their tops and bottoms.
    const auto edges = [&](bool across) {
        QList<double> found;
        const int fixed = int(((across ? g.originY : g.originX) + 12) * kPixelsPerMm);
        // Up to just past the sheet: the page's text stands below it.
        const int length = int(((across ? g.originX + kColumns * kCellWidthMm * sx
                                        : g.originY + kRows * kCellHeightMm * sy)
                                + 1)
                               * kPixelsPerMm);
        bool inLine = false;
        // Past the scales along the edges.
        for (int i = int(8 * kPixelsPerMm); i < length; ++i) {
            const bool dark = across ? inked(page, i, fixed) : inked(page, fixed, i);
            if (dark && !inLine)
                found.append(i / kPixelsPerMm);
            inLine = dark;
        }
        return found;
    };
    const QList<double> sides = edges(true);
    const QList<double> tops = edges(false);
    QCOMPARE(sides.size(), kColumns + 1);
    QCOMPARE(tops.size(), kRows + 1);
    for (int c = 0; c <= kColumns; ++c)
        QVERIFY2(std::abs(sides.at(c) - (g.originX + c * kCellWidthMm * sx)) <= 0.15,
                 qPrintable(QStringLiteral("side %1 at %2 mm").arg(c).arg(sides.at(c))));
    for (int r = 0; r <= kRows; ++r)
        QVERIFY2(std::abs(tops.at(r) - (g.originY + r * kCellHeightMm * sy)) <= 0.15,
                 qPrintable(QStringLiteral("top %1 at %2 mm").arg(r).arg(tops.at(r))));
}

QTEST_MAIN(TestExportSheets)
#include "tst_exportsheets.moc"
