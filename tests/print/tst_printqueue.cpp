// Printing through a real print system, as a shop prints: ./test.sh starts a private CUPS whose
// queues print to a network printer on a loopback port that keeps every job as a file
// (scripts/test-cups.sh). The job is a PDF, as the queues are raw; pdftoppm rasterises it as the
// printer would and zbarimg reads every barcode; cell edges and bars are measured on it.

#include "FakeEntryView.h"
#include "PrintedPage.h"
#include "RenderFixture.h"
#include "ScriptedPrinterDialog.h"
#include "SilentPrintServer.h"
#include "document/SheetDocument.h"
#include "files/LabelFile.h"
#include "print/PrintCommands.h"
#include "print/PrintSettings.h"
#include "print/TestPage.h"

#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cups/cups.h>

using namespace shelflabels;

namespace {

constexpr int kRasterDpi = 600;
constexpr double kPatternX = 21.5;  // the pattern's position, which uncalibrated queues print at
constexpr double kPatternY = 18.5;

const QString kOffice = QStringLiteral("Office-Laser");
const QString kBackRoom = QStringLiteral("Back-Room");
const QString kBroken = QStringLiteral("Broken-Queue");  // uncalibrated; stopped or refusing

// +0.3 mm, -0.2 mm and 99.5 %; the second printer its own.
const PrinterCalibration kOfficeCalibration{kPatternX + 0.3, kPatternY - 0.2, 0.995, 0.995};
const PrinterCalibration kBackRoomCalibration{kPatternX - 1.0, kPatternY + 0.5, 1.005, 1.008};

double pixelsToMm(double px) { return px * 25.4 / kRasterDpi; }
int mmToPixels(double mm) { return int(mm / 25.4 * kRasterDpi); }

QString outputFolder() { return qEnvironmentVariable("SHELFLABELS_TEST_CUPS_OUTPUT"); }

int jobsReceived()
{
    return int(QDir(outputFolder()).entryList({QStringLiteral("job-*.prn")}, QDir::Files).size());
}

// A command of the print system on the private server; its output.
QString cupsCommand(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Every job the print system has taken, done or not: it keeps a job from the moment it takes it.
int jobsKnown()
{
    return int(cupsCommand(QStringLiteral("lpstat"),
                           {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size());
}

// The 28 labels with bars, as the print command's own tests fill them; their symbols.
QSet<QString> fillSheet(LabelSheet &sheet)
{
    QSet<QString> expected;
    for (int n = 1; n <= 28; ++n) {
        const QString serial = QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString jan = fixture::withCheckDigit(n % 2 ? QStringLiteral("4901234") + serial
                                                          : QStringLiteral("49") + serial);
        fixture::fill(sheet, n, jan, QStringLiteral("商品%1").arg(n));
        expected.insert((n % 2 ? QStringLiteral("EAN-13:") : QStringLiteral("EAN-8:")) + jan);
    }
    return expected;
}

// The middle of each dark run along a row (across) or a column of the page, between from and
// to (millimetres on paper), in millimetres.
QList<double> linesAlong(const QImage &page, bool across, double at, double from, double to)
{
    QList<double> found;
    const int fixed = mmToPixels(at);
    int start = -1;
    for (int i = mmToPixels(from); i <= mmToPixels(to); ++i) {
        const bool dark = qGray(across ? page.pixel(i, fixed) : page.pixel(fixed, i)) < 128;
        if (dark && start < 0)
            start = i;
        if (!dark && start >= 0) {
            found.append(pixelsToMm((start + i - 1) / 2.0 + 0.5));
            start = -1;
        }
    }
    return found;
}

// The first dark pixel along a row or column, in millimetres; -1 for none.
double firstInk(const QImage &page, bool across, double at, double from, double to)
{
    const int fixed = mmToPixels(at);
    for (int i = mmToPixels(from); i <= mmToPixels(to); ++i)
        if (qGray(across ? page.pixel(i, fixed) : page.pixel(fixed, i)) < 128)
            return pixelsToMm(i);
    return -1;
}

}  // namespace

Q_DECLARE_METATYPE(PrinterCalibration)

class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void testPageLandsWhereTheCalibrationSays_data();
    void testPageLandsWhereTheCalibrationSays();
    void sheetDecodesAndIsPlacedAndScaled();
    void commandLinePrintsOnTheQueue();
    void refusedJobsAreTold_data();
    void refusedJobsAreTold();

private:
    // A job on the queue through the print command or the test page, as the window prints, the
    // sheet at the pattern's position; the job's rasterised page.
    QImage printAndReceive(const QString &queue, bool testPage, const LabelSheet &sheet,
                           double *margin);
    QImage receivedPage(int job);
    // Puts the queue back as the script set it up.
    void restoreBroken();

    QTemporaryDir m_dir;
    QTemporaryDir m_config;
    QString m_program;
};

void TestPrintQueue::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_config.isValid());
    // The settings, where calibrations are kept, of this run only; the program started below
    // reads the same.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    const QString server = qEnvironmentVariable("SHELFLABELS_TEST_CUPS_SERVER");
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the printed page");
    // Set before anything asks the print system, for Qt's printing and ours alike.
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    cupsSetServer(nullptr);
    m_program = QStringLiteral(SHELFLABELS_PROGRAM);
}

void TestPrintQueue::init()
{
    setPrinterCalibration(kOffice, kOfficeCalibration);
    setPrinterCalibration(kBackRoom, kBackRoomCalibration);
}

void TestPrintQueue::restoreBroken()
{
    cupsCommand(QStringLiteral("cupsenable"), {kBroken});
    cupsCommand(QStringLiteral("cupsaccept"), {kBroken});
}

QImage TestPrintQueue::receivedPage(int job)
{
    const QString file = QDir(outputFolder()).filePath(QStringLiteral("job-%1.prn").arg(job));
    // The printer gets the job a moment after the print system took it.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), 60000); }();
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadOnly) || !bytes.peek(5).startsWith("%PDF-"))
        return QImage();
    const QString base = m_dir.filePath(QStringLiteral("job-%1").arg(job));
    return printed::rasterise(file, base, kRasterDpi);
}

QImage TestPrintQueue::printAndReceive(const QString &queue, bool testPage, const LabelSheet &sheet,
                                       double *margin)
{
    auto printer = makeSessionPrinter();
    LabelSheet shown = sheet;
    FakeEntryView view{&shown};
    ScriptedPrinterDialog dialog;
    dialog.answer = [&](QPrinter &p) {
        p.setPrinterName(queue);
        return true;
    };
    SheetGeometry geometry;
    geometry.originX = kPatternX;
    geometry.originY = kPatternY;
    const int before = jobsReceived();
    const LayoutPattern pattern = fixture::pattern();
    bool printed = false;
    if (testPage) {
        printed = printTestPage(geometry, *printer, dialog, view);
    } else {
        SheetDocument document;
        document.sheet() = sheet;
        document.pattern() = pattern;
        const PrintOutcome outcome = printSheet(document, geometry, *printer, dialog, view);
        printed = outcome.result == PrintResult::Printed;
    }
    if (!printed || !view.scripted.asked.isEmpty()) {
        qWarning() << "not printed:"
                   << (view.scripted.asked.isEmpty() ? QString()
                                                     : view.scripted.asked.first().text);
        return QImage();
    }
    // The page's corner is the paper's; the drawing starts at the printable area's.
    *margin = printer->pageLayout().paintRect(QPageLayout::Millimeter).left();
    return receivedPage(before + 1);
}

void TestPrintQueue::testPageLandsWhereTheCalibrationSays_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<PrinterCalibration>("calibration");
    QTest::newRow("Office-Laser: +0.3 mm, -0.2 mm, 99.5 %") << kOffice << kOfficeCalibration;
    QTest::newRow("Back-Room keeps its own") << kBackRoom << kBackRoomCalibration;
    QTest::newRow("uncalibrated: the pattern's position")
        << kBroken << PrinterCalibration{kPatternX, kPatternY, 1.0, 1.0};
}

void TestPrintQueue::testPageLandsWhereTheCalibrationSays()
{
    QFETCH(QString, queue);
    QFETCH(PrinterCalibration, calibration);
    restoreBroken();
    double margin = 0;
    const QImage page = printAndReceive(queue, true, LabelSheet{}, &margin);
    QVERIFY(!page.isNull());
    QCOMPARE(lastPrinterSetting(), queue);

    // Label 1's corner on paper and the scale about it: the cells' sides along a row through
    // label 1, their tops and bottoms down a column through it, each within 0.1 mm.
    const double x0 = margin + calibration.originX;
    const double y0 = margin + calibration.originY;
    const QList<double> sides = linesAlong(page, true, y0 + 12, margin + 8,
                                           x0 + kColumns * kCellWidthMm * calibration.scaleX + 1);
    const QList<double> tops = linesAlong(page, false, x0 + 12, margin + 8,
                                          y0 + kRows * kCellHeightMm * calibration.scaleY + 1);
    QCOMPARE(sides.size(), kColumns + 1);
    QCOMPARE(tops.size(), kRows + 1);
    for (int c = 0; c <= kColumns; ++c)
        QVERIFY2(qAbs(sides.at(c) - (x0 + c * kCellWidthMm * calibration.scaleX)) <= 0.1,
                 qPrintable(QStringLiteral("side %1 at %2 mm").arg(c).arg(sides.at(c))));
    for (int r = 0; r <= kRows; ++r)
        QVERIFY2(qAbs(tops.at(r) - (y0 + r * kCellHeightMm * calibration.scaleY)) <= 0.1,
                 qPrintable(QStringLiteral("top %1 at %2 mm").arg(r).arg(tops.at(r))));

    // The rulers the clerk measures: 150 mm and 250 mm as the correction prints them.
    const double rulerY = y0 + kRows * kCellHeightMm * calibration.scaleY + 4 * calibration.scaleY;
    const QList<double> horizontal = linesAlong(page, true, rulerY + 2.5, x0 - 1, x0 + 160);
    QVERIFY2(horizontal.size() >= 2, qPrintable(QString::number(horizontal.size())));
    QVERIFY(qAbs(horizontal.first() - x0) <= 0.1);
    QVERIFY2(qAbs(horizontal.last() - horizontal.first() - 150 * calibration.scaleX) <= 0.1,
             qPrintable(QString::number(horizontal.last() - horizontal.first())));
}

void TestPrintQueue::sheetDecodesAndIsPlacedAndScaled()
{
    restoreBroken();
    // The same sheet on an uncalibrated queue and on the calibrated one; every point of the
    // second lies where the calibration moves and scales the first's, about label 1's corner.
    LabelSheet sheet;
    const QSet<QString> expected = fillSheet(sheet);
    double margin = 0;
    double marginCalibrated = 0;
    const QImage reference = printAndReceive(kBroken, false, sheet, &margin);
    QVERIFY(!reference.isNull());
    const QImage page = printAndReceive(kOffice, false, sheet, &marginCalibrated);
    QVERIFY(!page.isNull());
    QCOMPARE(marginCalibrated, margin);
    for (const QString &job : {QStringLiteral("job-%1.pgm").arg(jobsReceived() - 1),
                               QStringLiteral("job-%1.pgm").arg(jobsReceived())})
        QCOMPARE(printed::decode(m_dir.filePath(job)), expected);

    const PrinterCalibration &c = kOfficeCalibration;
    const auto mapX = [&](double x) {
        return margin + c.originX + (x - margin - kPatternX) * c.scaleX;
    };
    const auto mapY = [&](double y) {
        return margin + c.originY + (y - margin - kPatternY) * c.scaleY;
    };
    // The first bar of labels 1 and 3 along a row through their bars, and the tops of the
    // first bars of labels 1 and 25, eight rows below.
    for (const int n : {1, 3}) {
        const double row = margin + kPatternY + 5;
        const double left = margin + kPatternX + (n - 1) * kCellWidthMm;
        const double was = firstInk(reference, true, row, left, left + kCellWidthMm);
        QVERIFY(was > 0);
        const double now = firstInk(page, true, mapY(row), mapX(left) - 1, mapX(left) + 50);
        QVERIFY2(qAbs(now - mapX(was)) <= 0.1,
                 qPrintable(QStringLiteral("label %1's bars at %2 mm, expected %3 mm")
                                .arg(n)
                                .arg(now)
                                .arg(mapX(was))));
    }
    // Labels 1 and 25 (row 9) both hold an EAN-13, whose bars start at the same place.
    const double barX = firstInk(reference, true, margin + kPatternY + 5, margin + kPatternX,
                                 margin + kPatternX + kCellWidthMm)
                        + 0.1;
    for (const int row : {0, labelRow(25)}) {
        const double top = margin + kPatternY + row * kCellHeightMm;
        const double was = firstInk(reference, false, barX, top, top + 6);
        QVERIFY(was > 0);
        const double now = firstInk(page, false, mapX(barX), mapY(top) - 1, mapY(top) + 6);
        QVERIFY2(qAbs(now - mapY(was)) <= 0.1,
                 qPrintable(QStringLiteral("row %1's bars from %2 mm, expected %3 mm")
                                .arg(row + 1)
                                .arg(now)
                                .arg(mapY(was))));
    }
}

void TestPrintQueue::commandLinePrintsOnTheQueue()
{
    restoreBroken();
    // Without --printer, the default queue (Office-Laser) with its calibration; --offset and
    // --scale on top of it.
    LabelSheet sheet;
    const QSet<QString> expected = fillSheet(sheet);
    const QString file = m_dir.filePath(QStringLiteral("sheet.csv"));
    QVERIFY(writeLabelFile(file, sheet, fixture::pattern()).written);
    const int before = jobsReceived();
    QProcess program;
    // Under the loader's trace: the job goes out through the print module, the windows' module
    // is never loaded.
    QProcessEnvironment traced = QProcessEnvironment::systemEnvironment();
    traced.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    program.setProcessEnvironment(traced);
    program.start(m_program, {QStringLiteral("--print"), file});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 0);
    const QString trace = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(trace.contains(QStringLiteral("shelflabels-print.so")), qPrintable(trace.right(2000)));
    QVERIFY(!trace.contains(QStringLiteral("shelflabels-window.so")));
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QImage page = receivedPage(before + 1);
    QVERIFY(!page.isNull());
    const QSet<QString> found =
        printed::decode(m_dir.filePath(QStringLiteral("job-%1.pgm").arg(before + 1)));
    QCOMPARE(found, expected);

    program.start(m_program, {QStringLiteral("--print"), QStringLiteral("--printer"), kBackRoom,
                              QStringLiteral("--offset"), QStringLiteral("0.3,-0.2"),
                              QStringLiteral("--scale"), QStringLiteral("99.5,99.5"), file});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!receivedPage(before + 2).isNull());

    // Moved down so far that the last row reaches the printer's unprintable edge: named, and with
    // --strict nothing goes out.
    const int jobs = jobsKnown();
    program.start(m_program, {QStringLiteral("--print"), QStringLiteral("--printer"), kBackRoom,
                              QStringLiteral("--strict"), QStringLiteral("--offset"),
                              QStringLiteral("0,19"), file});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 3);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("ラベル28: プリンター「Back-Room」の印刷できる範囲")),
             qPrintable(errors));
    QCOMPARE(jobsKnown(), jobs);
}

void TestPrintQueue::refusedJobsAreTold_data()
{
    QTest::addColumn<QString>("command");  // what the queue is made to do; empty: a silent server
    QTest::addColumn<QString>("message");
    QTest::newRow("stopped queue")
        << QStringLiteral("cupsdisable")
        << QStringLiteral("プリンター「Broken-Queue」は停止しています。印刷できませんでした。");
    QTest::newRow("queue that refuses jobs")
        << QStringLiteral("cupsreject")
        << QStringLiteral(
               "プリンター「Broken-Queue」は印刷を受け付けていません。印刷できませんでした。");
    QTest::newRow("print system that does not answer")
        << QString() << QStringLiteral("が応答しません。印刷できませんでした。");
}

void TestPrintQueue::refusedJobsAreTold()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    restoreBroken();
    const int jobs = jobsKnown();
    SilentServer silent;
    QVERIFY(silent.listening());
    const QByteArray server = qgetenv("CUPS_SERVER");
    if (!command.isEmpty())
        cupsCommand(command, {kBroken});

    // The print command: the message in the window, nothing sent. The printer is set up while
    // the print system still answers, as the window's would have been earlier.
    LabelSheet sheet;
    fillSheet(sheet);
    SheetGeometry geometry;
    auto printer = makeSessionPrinter();
    printer->setPrinterName(kBroken);
    FakeEntryView view{&sheet};
    ScriptedPrinterDialog dialog;
    dialog.answer = [](QPrinter &) { return true; };
    if (command.isEmpty()) {
        qputenv("CUPS_SERVER", silent.address().toLatin1());
        cupsSetServer(nullptr);
    }
    SheetDocument document;
    document.sheet() = sheet;
    document.pattern() = fixture::pattern();
    const PrintOutcome outcome = printSheet(document, geometry, *printer, dialog, view);
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
    QCOMPARE(outcome.result, PrintResult::Failed);
    QCOMPARE(view.scripted.asked.size(), 1);
    QVERIFY2(view.scripted.asked.first().text.contains(message),
             qPrintable(view.scripted.asked.first().text));
    QCOMPARE(view.scripted.asked.first().title, kErrorTitle);
    // Nothing waits in the queue to come out later.
    QCOMPARE(cupsCommand(QStringLiteral("lpstat"), {QStringLiteral("-o"), kBroken}), QString());

    // The command line: the same message and a status that is not success.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (command.isEmpty())
        environment.insert(QStringLiteral("CUPS_SERVER"), silent.address());
    program.setProcessEnvironment(environment);
    program.start(m_program, {QStringLiteral("--print"), QStringLiteral("--printer"), kBroken,
                              QStringLiteral(FIXTURES_DIR "/files_golden.csv")});
    QVERIFY(program.waitForFinished(120000));
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    QCOMPARE(cupsCommand(QStringLiteral("lpstat"), {QStringLiteral("-o"), kBroken}), QString());
    restoreBroken();
    // Nor was any job taken and done.
    QCOMPARE(jobsKnown(), jobs);
}

// Without the print system the whole test says why and exits 77, which CTest shows as skipped.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_CUPS_SERVER") || outputFolder().isEmpty()) {
        std::fprintf(stderr, "SKIP: no private print system; ./test.sh starts one "
                             "(scripts/test-cups.sh)\n");
        return 77;
    }
    TestPrintQueue test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_printqueue.moc"
