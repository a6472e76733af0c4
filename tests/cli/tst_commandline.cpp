// The command line and the headless PDF export: what automation relies on, its exit statuses,
// its lines on standard error and a page whose bars a foreign decoder reads.

#include "ExportRun.h"
#include "PrintedPage.h"
#include "cli/CommandLine.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "render/PdfFile.h"
#include "startup/Startup.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the enum is declared
// here at global scope, outside any namespace.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Resolution at which pages are turned back into pixels for measuring, whatever resolution the PDF
// was exported for. Widths in device pixels are converted by kRasterDpi / printerDpi.
constexpr int kRasterDpi = 600;

// The last digit is the right check digit: weighting the first twelve by 1, 3, 1, 3 and so on
// gives 126, and 4 more make 130.
const QString kGoodEan13 = QStringLiteral("4901234567894");
// Here the weights start with 3: the first seven digits give 54, and the check digit 6 makes 60.
const QString kGoodEan8 = QStringLiteral("49123456");

// Finds the built program relative to the test's own executable, so both must keep their places in
// the build tree. It needs a running application object, which QTEST_MAIN provides.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/cli/shelflabels");
}

// The program as automation starts it: no display and no platform chosen, its own settings.
struct ProgramRun {
    // Stays -1 when the program could not start, ran too long or crashed. An exit status is never
    // negative, so comparing with an expected status fails in all three cases.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects its status and both output streams. A fileSizeLimit of
// 0 sets no limit; extra adds to or overrides the environment prepared here.
ProgramRun runProgram(const QString &configDir, const QStringList &args, qint64 fileSizeLimit = 0,
                      const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Taken out even when the tests themselves run on a desktop, so the outcome does not depend on
    // who starts them.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir);
    // Inserted after the removals, so that a caller can put DISPLAY or QT_QPA_PLATFORM back, as
    // windowsWithoutDisplay does.
    env.insert(extra);
    process.setProcessEnvironment(env);
    if (fileSizeLimit > 0)
        // A disk that fills up: writes past the limit fail with EFBIG instead of killing the
        // program, as ENOSPC would make them fail.
        process.setChildProcessModifier([fileSizeLimit] {
            // An ignored signal stays ignored across exec, so the program inherits this. The
            // modifier runs in the child between fork and exec, and the test process keeps its own
            // limits.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit in bytes. The limit counts for files and not for pipes, so the
            // program's messages still arrive on standard error.
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    process.start(programPath(), args);
    ProgramRun run;
    // False after a minute, and also when the program never started. The second wait collects the
    // killed process before the QProcess is destroyed, and the caller gets status -1 with no
    // output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A missing or unreadable file gives the same empty result as an empty one. Callers compare with
// known contents or ask isCompletePdf, where an empty result fails.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files in a folder other than the given ones: what a failed write may have left behind.
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    // Hidden is needed because the export's temporary has a name starting with a dot, and System
    // because a FIFO is not listed as an ordinary file. Folders are left out.
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : expected)
        found.removeAll(name);
    return found;
}

}  // namespace

// Qt Test calls initTestCase first, then each test slot once for every row of its _data slot. The
// tests share only the folder and the label file prepared there; those that look for leftovers use
// a fresh folder of their own, where no other test's files can appear.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void printAndCalibrationOptions_data();
    void printAndCalibrationOptions();
    void parse();
    void exportNamesLabelsWithoutBarcode_data();
    void exportNamesLabelsWithoutBarcode();
    void noLabelFileWritesNothing_data();
    void noLabelFileWritesNothing();
    void unwritablePdf();
    void existingOutput_data();
    void existingOutput();
    void programRunsWithoutDisplay();
    void fullDiskKeepsOldPdf();
    void killAtRenameLeftoverGoesWithNextExport();
    void pagesAreExactA4_data();
    void pagesAreExactA4();
    void exactA4AcrossTheReadSeam();
    void temporarySwappedForLinkWritesNoOtherFile();
    void nonRegularOutputRefused_data();
    void nonRegularOutputRefused();
    void standardOutput();
    void controlCharactersEscaped();
    void wrongCommandLineWithoutDisplay();
    void windowsWithoutDisplay_data();
    void windowsWithoutDisplay();
    void qtOptionsTakenOut_data();
    void qtOptionsTakenOut();

private:
    // Holds the settings folder, the label file and most outputs. It is deleted with its contents
    // when the test object goes.
    QTemporaryDir m_dir;
    // Written once by initTestCase. Three of its five labels have no bars, which is where the
    // three expected error lines in several tests come from; changing the labels changes those
    // counts.
    QString m_labelFile;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // No data.txt: the export starts from the start-up defaults, as the window would.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    setUpApplication(*qApp);

    LabelSheet sheet;
    // Every label gets a name and a price too, so that an error line about it can only come from
    // its JAN.
    auto put = [&](int n, const QString &jan) {
        record(sheet, n).jan = jan;
        record(sheet, n).productName = QStringLiteral("商品%1").arg(n);
        record(sheet, n).price = QStringLiteral("198");
    };
    // Labels 1 and 4 are the only ones with bars to decode. Labels 2, 3 and 5 each fail for a
    // different reason and are named once each.
    put(1, kGoodEan13);
    put(2, QStringLiteral("4901234567890"));  // wrong check digit
    put(3, QStringLiteral("49A1234567894"));  // a letter
    put(4, kGoodEan8);
    put(5, QStringLiteral("490123456789"));  // 12 digits: printed without bars, and named
    m_labelFile = m_dir.filePath(QStringLiteral("sheet.csv"));
    // A layout whose texts stay on their labels, so that only the JANs are named.
    LayoutPattern pattern;
    SheetGeometry geometry;
    restoreDefaultPattern(pattern, geometry);
    // Checked here because nearly every export below reads this file; if it were missing, they
    // would fail for an unrelated reason.
    QVERIFY(writeLabelFile(m_labelFile, sheet, pattern).written);
}

// In the Help and Invalid rows the last three columns only fill the table: parse() returns before
// it compares them.
void TestCommandLine::parse_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("labelFile");
    // With no arguments the action is the windows, and the resolution already has its default of
    // 600.
    QTest::newRow("windows") << QStringList() << A::Windows << "" << 600 << "";
    QTest::newRow("windows with a file") << QStringList{QStringLiteral("a.csv")} << A::Windows
                                         << QStringLiteral("") << 600 << QStringLiteral("a.csv");
    // An export needs no label file. The name stays empty, and existingOutput shows that such an
    // export prints.
    QTest::newRow("export") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf")}
                            << A::PrintPdf << QStringLiteral("o.pdf") << 600 << "";
    QTest::newRow("export all") << QStringList{QStringLiteral("--print-pdf"),
                                               QStringLiteral("o.pdf"), QStringLiteral("--dpi"),
                                               QStringLiteral("300"), QStringLiteral("a.csv")}
                                << A::PrintPdf << "o.pdf" << 300 << "a.csv";
    // Options and file names may come in any order, and the value may be joined to its option by
    // an equals sign.
    QTest::newRow("equals forms") << QStringList{QStringLiteral("a.csv"),
                                                 QStringLiteral("--dpi=1200"),
                                                 QStringLiteral("--print-pdf=o.pdf")}
                                  << A::PrintPdf << "o.pdf" << 1200 << "a.csv";
    // A lone dash is taken as the output's name and not as an option.
    QTest::newRow("to standard output")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("-")} << A::PrintPdf
        << QStringLiteral("-") << 600 << QStringLiteral("");
    // Help takes precedence over an export that is complete in itself.
    QTest::newRow("help wins") << QStringList{QStringLiteral("--print-pdf"),
                                              QStringLiteral("o.pdf"), QStringLiteral("--help")}
                               << A::Help << QStringLiteral("") << 600 << "";
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << A::Help
                                << QStringLiteral("") << 600 << QStringLiteral("");
    QTest::newRow("no output") << QStringList{QStringLiteral("--print-pdf")} << A::Invalid
                               << QStringLiteral("") << 600 << QStringLiteral("");
    QTest::newRow("dpi zero") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                                             QStringLiteral("--dpi"), QStringLiteral("0")}
                              << A::Invalid << "" << 600 << "";
    QTest::newRow("dpi text") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                                             QStringLiteral("--dpi"), QStringLiteral("abc")}
                              << A::Invalid << "" << 600 << "";
    // The resolution has an upper bound as well as a lower one.
    QTest::newRow("dpi huge") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                                             QStringLiteral("--dpi=100000")}
                              << A::Invalid << "" << 600 << "";
    QTest::newRow("dpi missing") << QStringList{QStringLiteral("--print-pdf"),
                                                QStringLiteral("o.pdf"), QStringLiteral("--dpi")}
                                 << A::Invalid << QStringLiteral("") << 600 << "";
    // The windows open one file at most, while an export takes several, as the next row shows.
    // There labelFile is the first of them.
    QTest::newRow("two files to open") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                       << A::Invalid << QStringLiteral("") << 600 << "";
    QTest::newRow("sheets to print")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"), QStringLiteral("a"),
                       QStringLiteral("b")}
        << A::PrintPdf << QStringLiteral("o.pdf") << 600 << QStringLiteral("a");
    QTest::newRow("labels and strict")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                       QStringLiteral("--labels"),    QStringLiteral("7-12,15"),
                       QStringLiteral("--strict"),    QStringLiteral("a")}
        << A::PrintPdf << QStringLiteral("o.pdf") << 600 << QStringLiteral("a");
    // A range without its end is refused and not read as running to the last label.
    QTest::newRow("malformed labels")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                       QStringLiteral("--labels=7-")}
        << A::Invalid << QStringLiteral("") << 600 << "";
    QTest::newRow("labels missing")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                       QStringLiteral("--labels")}
        << A::Invalid << QStringLiteral("") << 600 << "";
    // Options that only shape an output are refused without one, so that a forgotten --print-pdf
    // is reported and does not quietly open the windows. The same holds for --strict and --dpi.
    QTest::newRow("labels without export")
        << QStringList{QStringLiteral("--labels"), QStringLiteral("3")} << A::Invalid
        << QStringLiteral("") << 600 << "";
    QTest::newRow("strict without export")
        << QStringList{QStringLiteral("--strict")} << A::Invalid << QStringLiteral("") << 600 << "";
    QTest::newRow("test page") << QStringList{QStringLiteral("--test-page"),
                                              QStringLiteral("t.pdf"), QStringLiteral("--dpi=300")}
                               << A::TestPage << QStringLiteral("t.pdf") << 300 << "";
    // The test page has its own contents, so a label file beside it is an error and is not
    // ignored.
    QTest::newRow("test page of a file")
        << QStringList{QStringLiteral("--test-page"), QStringLiteral("t.pdf"), QStringLiteral("a")}
        << A::Invalid << QStringLiteral("") << 600 << "";
    QTest::newRow("test page and export")
        << QStringList{QStringLiteral("--test-page"), QStringLiteral("t.pdf"),
                       QStringLiteral("--print-pdf"), QStringLiteral("o.pdf")}
        << A::Invalid << QStringLiteral("") << 600 << "";
    QTest::newRow("dpi alone") << QStringList{QStringLiteral("--dpi"), QStringLiteral("300")}
                               << A::Invalid << QStringLiteral("") << 600 << QStringLiteral("");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("o.pdf"),
                       QStringLiteral("--fast")}
        << A::Invalid << QStringLiteral("") << 600 << QStringLiteral("");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, pdf);
    QFETCH(int, dpi);
    QFETCH(QString, labelFile);
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(c.action, action);
    // The problem text is present exactly when the action is Invalid. The program prints it as the
    // reason, which wrongCommandLineWithoutDisplay checks.
    QCOMPARE(c.problem.isEmpty(), action != CommandLine::Action::Invalid);
    if (action == CommandLine::Action::Invalid || action == CommandLine::Action::Help)
        return;
    QCOMPARE(c.pdfPath, pdf);
    QCOMPARE(c.dpi, dpi);
    QCOMPARE(c.labelFile, labelFile);
    // The expected sheets are picked out of the arguments by name, in their order. This works
    // because the table names its sheets only a, b or a.csv, which no option or value here
    // resembles.
    if (action == CommandLine::Action::PrintPdf)
        QCOMPARE(c.labelFiles, args.filter(QRegularExpression(QStringLiteral("^[ab](\\.csv)?$"))));
    // Looks for the option as a word of its own, and the only valid row with it asks for 7-12,15.
    // A valid row with another range or with --labels= would need its own expected text.
    const bool ranged = args.contains(QStringLiteral("--labels"));
    // The parsed range is compared as text, written back in a uniform form with a space after the
    // comma. Without the option it covers the whole sheet, 1-30.
    QCOMPARE(labelRangeText(c.labels),
             ranged ? QStringLiteral("7-12, 15") : QStringLiteral("1-30"));
    QCOMPARE(c.strict, args.contains(QStringLiteral("--strict")));
}

void TestCommandLine::printAndCalibrationOptions_data()
{
    using A = CommandLine::Action;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<A>("action");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QList<double>>("calibration");  // offset X, Y (mm), scale X, Y
    // Splits at each single space and knows no quotes, so no argument in this table may contain a
    // space.
    const auto args = [](const char *line) {
        return QString::fromUtf8(line).split(QLatin1Char(' '));
    };
    // No shift and a scale factor of 1, which is what a run without calibration must yield. In the
    // Invalid rows it only fills the column.
    const QList<double> none{0, 0, 1, 1};
    QTest::newRow("print on the default printer")
        << args("--print a.csv") << A::Print << QString() << none;
    QTest::newRow("print on a queue, two sheets")
        << args("--print --printer Office-Laser a.csv b.csv --labels 7-12,15 --strict") << A::Print
        << QStringLiteral("Office-Laser") << none;
    // Offsets stay in millimetres, while scales are given in percent and kept as factors: 99.5
    // becomes 0.995.
    QTest::newRow("export calibrated")
        << args("--print-pdf o.pdf --offset 0.3,-0.2 --scale 99.5,100.5") << A::PrintPdf
        << QString() << QList<double>{0.3, -0.2, 0.995, 1.005};
    // The joined form also carries a value that starts with a minus sign, which could otherwise
    // look like an option.
    QTest::newRow("equals forms on the test page")
        << args("--test-page t.pdf --offset=-1,2.5 --scale=101,99") << A::TestPage << QString()
        << QList<double>{-1, 2.5, 1.01, 0.99};
    QTest::newRow("print calibrated") << args("--print --scale 99.5,99.5 --printer=Q") << A::Print
                                      << QStringLiteral("Q") << QList<double>{0, 0, 0.995, 0.995};
    // 98.9 is 1.1 percent below full size. One axis out of range is enough to refuse the pair,
    // though the other is exactly 100.
    QTest::newRow("scale beyond a percent")
        << args("--print-pdf o.pdf --scale 98.9,100") << A::Invalid << QString() << none;
    QTest::newRow("one number for the offset")
        << args("--print-pdf o.pdf --offset 0.3") << A::Invalid << QString() << none;
    // Again one axis decides: 20.5 mm is refused although the other offset is 0.
    QTest::newRow("offset too far")
        << args("--print-pdf o.pdf --offset 20.5,0") << A::Invalid << QString() << none;
    QTest::newRow("offset not a number")
        << args("--print-pdf o.pdf --offset a,b") << A::Invalid << QString() << none;
    QTest::newRow("printer without --print")
        << args("--print-pdf o.pdf --printer Q") << A::Invalid << QString() << none;
    QTest::newRow("printer name missing")
        << args("--print --printer") << A::Invalid << QString() << none;
    QTest::newRow("calibration for the windows")
        << args("a.csv --offset 1,1") << A::Invalid << QString() << none;
    // A resolution can be chosen for a PDF but not for a print job.
    QTest::newRow("dpi is the printer's")
        << args("--print --dpi 300") << A::Invalid << QString() << none;
    QTest::newRow("print and export at once")
        << args("--print --print-pdf o.pdf") << A::Invalid << QString() << none;
}

void TestCommandLine::printAndCalibrationOptions()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, printer);
    QFETCH(QList<double>, calibration);
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(c.action, action);
    QCOMPARE(c.problem.isEmpty(), action != CommandLine::Action::Invalid);
    // An invalid line is judged by its action and problem alone; its printer and calibration are
    // not compared.
    if (action == CommandLine::Action::Invalid)
        return;
    QCOMPARE(c.printer, printer);
    // Compared as one list, in the order X offset, Y offset, X scale, Y scale, so that swapped
    // axes show up. The rows with unequal values are the ones that can catch this.
    QCOMPARE(QList<double>({c.offsetX, c.offsetY, c.scaleX, c.scaleY}), calibration);
    if (action == CommandLine::Action::Print) {
        // All the sheets must be kept in order, not just the first. The pattern matches a.csv and
        // b.csv only.
        QCOMPARE(c.labelFiles, args.filter(QRegularExpression(QStringLiteral("^[ab]\\.csv$"))));
        QCOMPARE(c.strict, args.contains(QStringLiteral("--strict")));
    }
}

void TestCommandLine::exportNamesLabelsWithoutBarcode_data()
{
    QTest::addColumn<QStringList>("dpiArgs");
    QTest::addColumn<int>("printerDpi");
    QTest::addColumn<int>("modulePixels");   // at that resolution; drawn in whole device pixels
    QTest::addColumn<QList<int>>("narrow");  // labels whose modules fall below 0.264 mm
    // Seven pixels at 600 dpi are 7 / 600 × 25.4 = 0.296 mm, above the limit, so no label is named
    // for narrow modules.
    QTest::newRow("default 600 dpi") << QStringList() << 600 << 7 << QList<int>{};
    // Three pixels at 300 dpi are 0.254 mm, just under 0.264, so label 1 is narrow. Label 4 holds
    // the shorter EAN-8 symbol and is not counted at this resolution.
    QTest::newRow("300 dpi") << QStringList{QStringLiteral("--dpi"), QStringLiteral("300")} << 300
                             << 3 << QList<int>{1};
    // The coarsest page the export writes still has one whole pixel per module.
    QTest::newRow("lowest dpi") << QStringList{QStringLiteral("--dpi"),
                                               QString::number(kMinimumDpi)}
                                << kMinimumDpi << 1 << QList<int>{1, 4};
}

void TestCommandLine::exportNamesLabelsWithoutBarcode()
{
    QFETCH(QStringList, dpiArgs);
    QFETCH(int, printerDpi);
    QFETCH(int, modulePixels);
    QFETCH(QList<int>, narrow);
    // Without the two programs the whole row is skipped, including the checks of status and error
    // lines.
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the page");
    // The resolution is part of the name, so each row works on files of its own.
    const QString pdf = m_dir.filePath(QStringLiteral("export-%1.pdf").arg(printerDpi));
    const Export e =
        exportPdf(QStringList{QStringLiteral("--print-pdf"), pdf, m_labelFile} + dpiArgs);
    // Labels without bars do not make the export fail when --strict is not given: they are named,
    // and the page is still written.
    QCOMPARE(e.status, kExitPrinted);
    // The preflight's lines, in label order: the three JANs without bars; the modules too
    // narrow at the export's resolution, of symbols that read back, one line for the sheet.
    QStringList lines;
    for (int n = 1; n <= 5; ++n)
        if (n == 2 || n == 3 || n == 5)
            lines.append(QStringLiteral("ラベル%1: JAN").arg(n));
    if (!narrow.isEmpty())
        lines.append(QStringLiteral("バーコードのモジュール幅が "));
    // The sizes are compared first because the loop below indexes both lists together.
    QCOMPARE(e.errorLines.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(e.errorLines.at(i).startsWith(lines.at(i)), qPrintable(e.errorLines.at(i)));
    // The line for the sheet gives the number of narrow labels and not their names; it comes after
    // the lines for single labels.
    if (!narrow.isEmpty())
        QVERIFY2(e.errorLines.last().contains(QStringLiteral("%1 枚").arg(narrow.size())),
                 qPrintable(e.errorLines.last()));
    // The message quotes the JAN as typed, so that the user can find the wrong digit.
    QVERIFY(e.errorLines.filter(QStringLiteral("ラベル2: "))
                .first()
                .contains(QStringLiteral("4901234567890")));

    const QString base = m_dir.filePath(QStringLiteral("export-%1").arg(printerDpi));
    // Besides returning the image, this leaves base.pgm on disk, which decode() reads next. The
    // order of the two calls matters.
    const QImage page = printed::rasterise(pdf, base, kRasterDpi);
    QVERIFY(!page.isNull());
    // The whole set must match: a missing symbol fails, and so does a readable one on label 2, 3
    // or 5.
    QCOMPARE(printed::decode(base + QStringLiteral(".pgm")),
             QSet<QString>(
                 {QStringLiteral("EAN-13:") + kGoodEan13, QStringLiteral("EAN-8:") + kGoodEan8}));

    // Label 1's bars, first to last dark module: 95 modules of whole device pixels.
    LayoutPattern pattern;
    SheetGeometry g;
    g.originX = 21.5;
    g.originY = 18.5;
    loadStartupPattern(pattern, g);
    // One pixel row through the bars, 5.8 mm below the sheet's origin. With the origin at 18.5 mm
    // this is 24.3 / 25.4 × 600, row 574.
    const int row = int((g.originY + 5.8) / 25.4 * kRasterDpi);
    int first = -1, last = -1;
    // The scan stops 56 mm right of the origin. A dark pixel from a neighbouring label would
    // otherwise move the end of the measured width.
    for (int x = 0; x < int((g.originX + 56) / 25.4 * kRasterDpi); ++x)
        if (qGray(page.pixel(x, row)) < 128) {
            // Stays -1 if the row has no dark pixel; the measured width is then 1, and the
            // comparison below fails.
            if (first < 0)
                first = x;
            last = x;
        }
    // At 300 dpi this is 95 × 3 × 600 / 300 = 570 pixels, at 600 dpi 95 × 7 = 665. Multiplying
    // before dividing keeps the integer division from losing more than a fraction of a pixel.
    const int expected = 95 * modulePixels * kRasterDpi / printerDpi;
    // Two pixels are allowed, because the edges of the outer bars may fall between pixels of the
    // raster.
    QVERIFY2(qAbs(last - first + 1 - expected) <= 2,
             qPrintable(QStringLiteral("%1 pixels").arg(last - first + 1)));
}

void TestCommandLine::noLabelFileWritesNothing_data()
{
    QTest::addColumn<QByteArray>("contents");  // empty: the file does not exist; "/": a folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no marker") << QByteArray("\"not a sheet\"\r\n1,2,3\r\n")
                               << kNotLabelFileMessage;
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("が見つかりません。");
    QTest::newRow("a folder") << QByteArray("/") << QStringLiteral("はフォルダーです。");
}

void TestCommandLine::noLabelFileWritesNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    const QString input =
        m_dir.filePath(QStringLiteral("input-%1.csv").arg(QLatin1String(QTest::currentDataTag())));
    // Prepares one of three inputs: a folder for the slash, a file for other contents, and nothing
    // at all for empty contents, where the missing path is the case under test.
    if (contents == "/") {
        QVERIFY(QDir().mkpath(input));
    } else if (!contents.isEmpty()) {
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    const QString pdf = m_dir.filePath(QStringLiteral("never.pdf"));
    const Export e = exportPdf({QStringLiteral("--print-pdf"), pdf, input});
    // Input that cannot be used has its own exit status, apart from a PDF that cannot be written,
    // so that a script can tell the two.
    QCOMPARE(e.status, kExitBadInput);
    // A single line means that the export stopped at the input, before the preflight had labels to
    // report on.
    QCOMPARE(e.errorLines.size(), 1);
    QVERIFY2(e.errorLines.first().contains(reason), qPrintable(e.errorLines.first()));
    QVERIFY(e.errorLines.first().contains(input));
    // All rows name the same output, so a PDF left by any of them is caught here.
    QVERIFY(!QFile::exists(pdf));
}

void TestCommandLine::unwritablePdf()
{
    // The export does not create the folder for its output; a path through a missing one is an
    // error.
    const QString pdf = m_dir.filePath(QStringLiteral("missing-folder/out.pdf"));
    const Export e = exportPdf({QStringLiteral("--print-pdf"), pdf, m_labelFile});
    QCOMPARE(e.status, kExitPdfNotWritten);
    QCOMPARE(e.errorLines.size(), 4);  // the preflight's three, then the failure
    QVERIFY(e.errorLines.last().contains(pdf));
}

void TestCommandLine::existingOutput_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("replaced");
    // Reads what initTestCase wrote. Qt Test runs that before any _data slot, so the file is
    // already there.
    QFile label(m_labelFile);
    QVERIFY(label.open(QIODevice::ReadOnly));
    QTest::newRow("a label file is kept") << label.readAll() << false;
    QTest::newRow("an empty file is replaced") << QByteArray() << true;
    // The opening %PDF- is enough to count as an earlier PDF, though the rest is no whole
    // document.
    QTest::newRow("an earlier PDF is replaced") << QByteArray("%PDF-1.4\n%old") << true;
}

void TestCommandLine::existingOutput()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, replaced);
    const QString out =
        m_dir.filePath(QStringLiteral("out-%1").arg(QLatin1String(QTest::currentDataTag())));
    {
        // The inner scope closes the file, which puts its contents on disk before the export looks
        // at them.
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    // As when the output name is forgotten and the next name on the line is taken for it.
    const Export e = exportPdf({QStringLiteral("--print-pdf"), out});
    QCOMPARE(e.status, replaced ? kExitPrinted : kExitPdfNotWritten);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray now = f.readAll();
    if (replaced) {
        // The old file starts with %PDF- as well in one row, so a changed content is asked for
        // too.
        QVERIFY(now.startsWith("%PDF-") && now != contents);
    } else {
        // The refused file must be left byte for byte as it was, with one line naming it.
        QCOMPARE(now, contents);
        QCOMPARE(e.errorLines.size(), 1);
        QVERIFY(e.errorLines.first().contains(out));
    }
}

void TestCommandLine::programRunsWithoutDisplay()
{
    // The program as automation starts it: no display and no platform chosen.
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/cli/shelflabels");
    QVERIFY2(QFile::exists(program), "the program was not built beside the tests");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    // Returns the finished process so that the caller can read status and output from it. A
    // QProcess can be neither copied nor moved, hence the pointer.
    auto run = [&](const QStringList &args) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(program, args);
        process->waitForFinished(120000);
        return process;
    };
    const auto help = run({QStringLiteral("--help")});
    QCOMPARE(help->exitCode(), 0);
    QVERIFY(help->readAllStandardOutput().contains("--print-pdf"));

    const QString pdf = m_dir.filePath(QStringLiteral("process.pdf"));
    const auto exported = run({QStringLiteral("--print-pdf"), pdf, m_labelFile});
    // Asked before the exit code, which has no meaning after a crash.
    QCOMPARE(exported->exitStatus(), QProcess::NormalExit);
    QCOMPARE(exported->exitCode(), kExitPrinted);
    // Only the export's own lines: nothing of Qt's start-up chatter.
    const QStringList lines = QString::fromUtf8(exported->readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line each for labels 2, 3 and 5.
    QCOMPARE(lines.size(), 3);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestCommandLine::fullDiskKeepsOldPdf()
{
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    {
        // An earlier export, which may be replaced but must survive a failed one whole.
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% the earlier sheet\n");
    }
    const QByteArray before = contentsOf(pdf);
    // With the limit at 4096 bytes the export gets part of its page written and then fails, which
    // is the harder case than failing at the start. It relies on the PDF being larger than that.
    const ProgramRun run = runProgram(m_dir.filePath(QStringLiteral("config")),
                                      {QStringLiteral("--print-pdf"), pdf, m_labelFile}, 4096);
    QCOMPARE(run.status, kExitPdfNotWritten);
    QVERIFY2(QString::fromUtf8(run.err).contains(pdf), run.err.constData());
    QCOMPARE(contentsOf(pdf), before);
    // The failed export must also clear away its own half-written temporary.
    QCOMPARE(strayFiles(dir.path(), {QStringLiteral("out.pdf")}), QStringList());

    // The same export with room to write replaces the file with a whole PDF.
    const ProgramRun roomy = runProgram(m_dir.filePath(QStringLiteral("config")),
                                        {QStringLiteral("--print-pdf"), pdf, m_labelFile});
    QCOMPARE(roomy.status, kExitPrinted);
    QVERIFY(isCompletePdf(contentsOf(pdf)));
    QCOMPARE(strayFiles(dir.path(), {QStringLiteral("out.pdf")}), QStringList());
}

// Stops a real export between writing its temporary and renaming it, then checks who may remove
// that temporary: no export while its owner is alive, the next one once it is dead. It forks by
// hand because QProcess reports only the end of a process and not that it was stopped.
void TestCommandLine::killAtRenameLeftoverGoesWithNextExport()
{
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // The program itself, stopped by its test hook with the PDF written beside out.pdf.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("SHELFLABELS_TEST_STOP_AT_RENAME"), QStringLiteral("1"));
    // These lists own the bytes that envp and argv point to, so they are filled completely first
    // and must stay unchanged until the child has called execve.
    QList<QByteArray> envBytes, argBytes;
    for (const QString &entry : env.toStringList())
        envBytes.append(entry.toLocal8Bit());
    for (const QString &arg : {programPath(), QStringLiteral("--print-pdf"), pdf, m_labelFile})
        argBytes.append(QFile::encodeName(arg));
    std::vector<char *> envp, argv;
    for (QByteArray &b : envBytes)
        envp.push_back(b.data());
    for (QByteArray &b : argBytes)
        argv.push_back(b.data());
    // execve finds the end of both arrays by a null pointer.
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // Everything was prepared before the fork, so the child does nothing but exec. If that fails,
    // _exit leaves without running the exit handlers it shares with the test, and the parent sees
    // an exit where it expects a stop.
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    QVERIFY(child > 0);
    int status = 0;
    // WUNTRACED makes the wait return when the child stops as well as when it ends; without it the
    // test would hang here.
    QCOMPARE(::waitpid(child, &status, WUNTRACED), child);
    const bool stopped = WIFSTOPPED(status);
    if (!stopped)
        ::kill(child, SIGKILL);
    QVERIFY(stopped);
    // Nothing is expected yet, not even out.pdf, because the rename has not happened.
    const QStringList left = strayFiles(dir.path(), {});
    // A name such as .out.pdf.3fa09c.part. The result is only stored: a failing QVERIFY returns
    // from the function at once and would leave the stopped program behind, so it is checked after
    // the kill.
    const bool one = left.size() == 1
                     && QRegularExpression(QStringLiteral("^\\.out\\.pdf\\.[0-9a-f]{6}\\.part$"))
                            .match(left.value(0))
                            .hasMatch();

    // An export beside the stopped one leaves the file that one still holds.
    const ProgramRun beside = runProgram(m_dir.filePath(QStringLiteral("config")),
                                         {QStringLiteral("--print-pdf"), pdf, m_labelFile});
    // Taken while the stopped program still lives, since that is the moment the rule is about.
    const bool kept = QFile::exists(dir.filePath(left.value(0)));
    ::kill(child, SIGKILL);
    // Collects the killed child, so that no process holds the temporary any more when the last
    // export starts.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(one, qPrintable(left.join(QLatin1Char(' '))));
    QCOMPARE(beside.status, kExitPrinted);
    QVERIFY(kept);
    // The kill gave the program no chance to tidy up, so the same leftover is still there for the
    // next export to find.
    QCOMPARE(strayFiles(dir.path(), {QStringLiteral("out.pdf")}), left);

    // Once no program holds it, the next export to that file takes it away.
    const ProgramRun next = runProgram(m_dir.filePath(QStringLiteral("config")),
                                       {QStringLiteral("--print-pdf"), pdf, m_labelFile});
    QCOMPARE(next.status, kExitPrinted);
    QVERIFY(isCompletePdf(contentsOf(pdf)));
    QCOMPARE(strayFiles(dir.path(), {QStringLiteral("out.pdf")}), QStringList());
}

namespace {

// Every page's media box of a PDF, as the four numbers it holds.
QList<QList<double>> mediaBoxes(const QByteArray &pdf)
{
    QList<QList<double>> boxes;
    // Finds only boxes that stand in the file as plain text. The text "/MediaBox [0 0 595 842]"
    // yields the numbers 0, 0, 595 and 842.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[([^\\]]*)\\]"));
    // Latin-1 maps every byte to one character, so the binary parts of the PDF cannot upset the
    // conversion.
    for (const QRegularExpressionMatch &m : box.globalMatch(QString::fromLatin1(pdf))) {
        QList<double> numbers;
        for (const QString &n : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            numbers.append(n.toDouble());
        boxes.append(numbers);
    }
    return boxes;
}

}  // namespace

void TestCommandLine::pagesAreExactA4_data()
{
    // OUT stands for the output path, which is known only when the test has made its folder.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("pages");
    QTest::newRow("export") << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("OUT"),
                                           m_labelFile}
                            << 1;
    // Each file given becomes one page, even when the same file is named three times.
    QTest::newRow("export of three files")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("OUT"), m_labelFile,
                       m_labelFile, m_labelFile}
        << 3;
    QTest::newRow("standard output")
        << QStringList{QStringLiteral("--print-pdf"), QStringLiteral("-"), m_labelFile} << 1;
    QTest::newRow("test page") << QStringList{QStringLiteral("--test-page"), QStringLiteral("OUT")}
                               << 1;
}

void TestCommandLine::pagesAreExactA4()
{
    QFETCH(QStringList, args);
    QFETCH(int, pages);
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // Changes the copy that QFETCH made; the table keeps its OUT.
    args.replaceInStrings(QStringLiteral("OUT"), pdf);
    const ProgramRun run = runProgram(m_dir.filePath(QStringLiteral("config")), args);
    QCOMPARE(run.status, kExitPrinted);
    // A dash among the arguments means that the PDF came through the pipe, and out.pdf was never
    // written.
    const QByteArray bytes = args.contains(QStringLiteral("-")) ? run.out : contentsOf(pdf);
    QVERIFY(isCompletePdf(bytes));
    const QList<QList<double>> boxes = mediaBoxes(bytes);
    QCOMPARE(boxes.size(), pages);
    for (const QList<double> &b : boxes) {
        // Guards the indexing below. A box of 0, 0.11024, 595.2756 and 842 passes: 595.2756 wide
        // and 841.88976 high, each within a hundredth.
        QCOMPARE(b.size(), 4);
        // 210 × 297 mm in points, to a hundredth.
        QVERIFY2(std::abs(b.at(2) - b.at(0) - 595.28) < 0.01, qPrintable(QString::number(b.at(2))));
        QVERIFY2(std::abs(b.at(3) - b.at(1) - 841.89) < 0.01, qPrintable(QString::number(b.at(1))));
        // The edges the labels are measured from stay where Qt's drawing has them: the left at 0,
        // the top at 842, so that no label moves by the box's rounding.
        QCOMPARE(b.at(0), 0.0);
        // The height is corrected at the bottom edge alone, so the comparison with the top edge
        // can be exact.
        QCOMPARE(b.at(3), 842.0);
    }
}

void TestCommandLine::exactA4AcrossTheReadSeam()
{
    // A file is rewritten a mebibyte at a time: a box across the seam is one box all the same.
    const QByteArray box = "/MediaBox [0 0 595.000000 842.000000]";
    // The padding ends ten bytes before the mebibyte. "/MediaBox " is ten characters long, so the
    // seam falls right before the bracket of the first box.
    QByteArray bytes(1024 * 1024 - 10, ' ');
    // The second box lies wholly in the next portion, and the third has another paper size and
    // must stay as it is.
    bytes += box + QByteArray(100, ' ') + box + "/MediaBox [0 0 612.000000 792.000000]";
    // The overload working in memory has no seam, so its result serves as the reference for the
    // file.
    QByteArray inMemory = bytes;
    writeExactA4(inMemory);
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(writeExactA4(file));
    // Pushes out what is still buffered and goes back to the start; reading would otherwise begin
    // where the rewriting left off.
    QVERIFY(file.flush() && file.seek(0));
    const QByteArray rewritten = file.readAll();
    QCOMPARE(rewritten, inMemory);
    // The length must not change, because a PDF's cross-reference table gives the byte offsets of
    // its objects. Both forms of the box are 37 characters long.
    QCOMPARE(rewritten.size(), bytes.size());
    QCOMPARE(rewritten.count("/MediaBox [0 0.11024 595.2756 842.00]"), 2);
    QCOMPARE(rewritten.count("612.000000 792.000000"), 1);
}

void TestCommandLine::temporarySwappedForLinkWritesNoOtherFile()
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("sheet.csv"));
    {
        QFile f(victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the clerk's labels\r\n");
    }
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    // A page with nothing drawn on it is still a complete PDF, which is all this test needs.
    const QByteArray pdf = drawPdfPages(1, 300, [](DrawingSurface &, int) {});
    QVERIFY(isCompletePdf(pdf));
    {
        // Goes through the steps in their order, create, write, commit, with the swap between the
        // first two. The inner scope ends the replacement's life before the files are checked, so
        // whatever its destructor does is covered as well.
        PdfReplacement replacement(target);
        // The result counts as true when there is an error, here and for write() below.
        QVERIFY(!replacement.create());
        // Another user's program puts a link to the clerk's file where the temporary was.
        QVERIFY(QFile::remove(replacement.temporaryPath()));
        QVERIFY(QFile::link(victim, replacement.temporaryPath()));
        // Writing still succeeds after the swap and leaves the linked file alone, as the check of
        // the victim shows. It is commit() that reports the failure.
        QVERIFY(!replacement.write(pdf));
        const std::optional<QString> error = replacement.commit();
        QVERIFY(error);
        QVERIFY2(error->contains(target), qPrintable(*error));
    }
    QCOMPARE(contentsOf(victim), QByteArray("the clerk's labels\r\n"));
    // exists() follows links and would miss a dangling one, so the link itself is asked about too.
    QVERIFY(!QFileInfo::exists(target) && !QFileInfo(target).isSymLink());
}

void TestCommandLine::nonRegularOutputRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
}

void TestCommandLine::nonRegularOutputRefused()
{
    QFETCH(QString, kind);
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    QTemporaryDir dir;
    // Stays in place for the device row; the other two kinds replace it by something made in the
    // test's folder.
    QString output = QStringLiteral("/dev/null");
    if (kind == QLatin1String("fifo")) {
        output = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        output = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkdir(output));
    }
    // A FIFO nobody reads would block an export that opened it: it must end by itself.
    const ProgramRun run = runProgram(m_dir.filePath(QStringLiteral("config")),
                                      {QStringLiteral("--print-pdf"), output, m_labelFile});
    // A blocked export would be killed by runProgram after a minute and give -1 here. The status
    // is that of bad input, unlike the label file in existingOutput, which is refused as a PDF not
    // written.
    QCOMPARE(run.status, kExitBadInput);
    QVERIFY2(QString::fromUtf8(run.err).contains(output), run.err.constData());
    // The target must not have been replaced by a regular file through a rename either.
    QVERIFY(!QFileInfo(output).isFile());
    // The FIFO is listed by the System filter and so is passed as expected. A folder is never
    // listed, and in the device row the test's folder is simply empty.
    QCOMPARE(strayFiles(dir.path(), {QFileInfo(output).fileName()}), QStringList());
}

void TestCommandLine::standardOutput()
{
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    const ProgramRun run =
        runProgram(m_dir.filePath(QStringLiteral("config")),
                   {QStringLiteral("--print-pdf"), QStringLiteral("-"), m_labelFile});
    QCOMPARE(run.status, kExitPrinted);
    // The pipe must carry the PDF and nothing else; a message mixed into it would spoil the
    // document.
    QVERIFY(isCompletePdf(run.out));
    // The labels without bars are still named, on standard error only.
    QCOMPARE(QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
    // The program inherits the test's working directory, so a file named by the dash would turn up
    // here.
    QVERIFY(!QFile::exists(QStringLiteral("-")));
    // Only the decoding depends on the tools; the checks above have run in any case.
    if (printed::toolsAvailable()) {
        const QString pdf = m_dir.filePath(QStringLiteral("stdout.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(run.out);
        // Closed now, not at the end of the scope, because another program reads the file next.
        f.close();
        const QString base = m_dir.filePath(QStringLiteral("stdout"));
        QVERIFY(!printed::rasterise(pdf, base, 300).isNull());
        QVERIFY(printed::decode(base + QStringLiteral(".pgm"))
                    .contains(QStringLiteral("EAN-13:") + kGoodEan13));
    }
}

void TestCommandLine::controlCharactersEscaped()
{
    LabelSheet sheet;
    // The escape counts as one character, so 7 + 1 + 5 makes the 13 of an EAN-13. The length alone
    // cannot be what rejects it.
    record(sheet, 1).jan = QStringLiteral("4901234\x1b[2J89");  // 13 characters, an ESC sequence
    record(sheet, 1).productName = QStringLiteral("端末を消す");
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    const QString input = m_dir.filePath(QStringLiteral("escape.csv"));
    QVERIFY(writeLabelFile(input, sheet, pattern).written);
    const Export e = exportPdf(
        {QStringLiteral("--print-pdf"), m_dir.filePath(QStringLiteral("esc.pdf")), input});
    QCOMPARE(e.status, kExitPrinted);
    // No bars for it, and its digits print a box where the escape is.
    QCOMPARE(e.errorLines.size(), 2);
    // A raw escape in a message would be carried out by the terminal that shows it.
    for (const QString &line : e.errorLines)
        QVERIFY(!line.contains(QChar(0x1b)));
    // The same character appears as four visible ones, a backslash followed by x1b, and the rest
    // of the JAN is unchanged.
    QVERIFY2(e.errorLines.first().contains(QStringLiteral("4901234\\x1b[2J89")),
             qPrintable(e.errorLines.first()));
    QVERIFY2(e.errorLines.last().contains(QStringLiteral("「U+001B」")),
             qPrintable(e.errorLines.last()));
}

void TestCommandLine::wrongCommandLineWithoutDisplay()
{
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    // One line with an option that does not exist, and one that is wrong only as a whole, with two
    // files for the windows.
    for (const QStringList &args :
         {QStringList{QStringLiteral("--bogus")},
          QStringList{QStringLiteral("a.csv"), QStringLiteral("b.csv")}}) {
        const ProgramRun run = runProgram(m_dir.filePath(QStringLiteral("config")), args);
        QCOMPARE(run.status, kExitBadInput);
        // The reason and where to read more: not a page of usage that buries the reason.
        const QStringList lines =
            QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // The program must print the parser's own sentence. Comparing with parseCommandLine keeps
        // this test independent of the wording.
        QCOMPARE(lines.at(0), parseCommandLine(args).problem);
        QCOMPARE(lines.at(1), QStringLiteral("詳しくは shelflabels --help"));
    }
    // Unlike the errors above, the version goes to standard output, and with the status of a
    // successful run.
    const ProgramRun version =
        runProgram(m_dir.filePath(QStringLiteral("config")), {QStringLiteral("--version")});
    QCOMPARE(version.status, kExitPrinted);
    // The anchors demand one line and nothing besides, so that a script can take the version from
    // it directly.
    QVERIFY2(QRegularExpression(QStringLiteral("^shelflabels \\d+\\.\\d+\\.\\d+\n$"))
                 .match(QString::fromUtf8(version.out))
                 .hasMatch(),
             version.out.constData());
}

void TestCommandLine::windowsWithoutDisplay_data()
{
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");   // DISPLAY; empty: not set
    QTest::newRow("no display at all") << QString() << QString();
    // The platform is named but its display does not answer, so the failure comes from connecting
    // and not from a missing variable.
    QTest::newRow("a display nobody serves") << QStringLiteral("xcb") << QStringLiteral(":97");
}

void TestCommandLine::windowsWithoutDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QVERIFY2(QFile::exists(programPath()), "the program was not built beside the tests");
    QProcessEnvironment extra;
    // An empty column leaves the variable unset, which is not the same as setting it to an empty
    // string.
    if (!platform.isEmpty())
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        extra.insert(QStringLiteral("DISPLAY"), display);
    // The windows, wanted where none can open: a sentence and an exit status, not an abort.
    const ProgramRun run = runProgram(m_dir.filePath(QStringLiteral("config")), {}, 0, extra);
    QCOMPARE(run.status, kExitBadInput);
    const QString err = QString::fromUtf8(run.err);
    // The message says what is lacking and also names a command that provides a virtual display.
    QVERIFY2(err.contains(QStringLiteral("グラフィカルな画面"))
                 && err.contains(QStringLiteral("xvfb-run -a")),
             qPrintable(err));
    // The word comes from Qt's own message about a platform plugin that fails to load, which would
    // mislead here.
    QVERIFY2(!err.contains(QStringLiteral("Reinstalling")), qPrintable(err));
}

void TestCommandLine::qtOptionsTakenOut_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("kept");
    // Consecutive spaces make no empty arguments. As with the lambda for the calibration table, no
    // argument can contain a space.
    const auto words = [](const char *line) {
        return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    // An option and its value are removed together when they are two arguments, and as one when
    // joined by an equals sign.
    QTest::newRow("platform and style")
        << words("-platform offscreen a.csv -style=fusion") << words("a.csv");
    // -reverse takes no value, so the argument after it must survive; dropping it would lose
    // --print-pdf.
    QTest::newRow("two dashes and a switch")
        << words("--platform xcb -reverse --print-pdf o.pdf") << words("--print-pdf o.pdf");
    // Arguments that merely start with a dash stay, including the lone dash for standard output.
    QTest::newRow("the program's own")
        << words("--print-pdf - --dpi=300") << words("--print-pdf - --dpi=300");
}

void TestCommandLine::qtOptionsTakenOut()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, kept);
    QCOMPARE(withoutQtOptions(args), kept);
    // The remaining arguments must also make a valid command line, as they do when the program
    // passes them on to its parser.
    const CommandLine c = parseCommandLine(withoutQtOptions(args));
    QVERIFY2(c.action != CommandLine::Action::Invalid, qPrintable(c.problem));
}

// Creates the application object that setUpApplication and programPath rely on, then runs the
// class's slots.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
