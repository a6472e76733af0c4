// Printing as a user would check it: the print command writes a PDF through a scripted printer
// dialog, pdftoppm rasterises it and zbarimg, a decoder nobody here wrote, reads
// the bars.

#include "FakeEntryView.h"
#include "PrintedPage.h"
#include "RenderFixture.h"
#include "ScriptedPrinterDialog.h"
#include "document/SheetDocument.h"
#include "print/PrintCommands.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace shelflabels;

namespace {

constexpr int kRasterDpi = 300;

int mmToRaster(double mm) { return int(mm / 25.4 * kRasterDpi); }

struct PrintRun {
    SheetDocument document;
    LabelSheet &sheet = document.sheet();
    LayoutPattern &pattern = document.pattern();
    SheetGeometry geometry;
    std::unique_ptr<QPrinter> printer = makeSessionPrinter();
    FakeEntryView view{&sheet};
    ScriptedPrinterDialog dialog;

    // The dialog answers "print to file" with this path, at 600 dpi; an empty path cancels.
    void answerDialogWith(const QString &pdfPath)
    {
        if (pdfPath.isEmpty())
            return;
        dialog.answer = [pdfPath](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdfPath);
            p.setResolution(600);
            return true;
        };
    }
    PrintRun() { pattern = fixture::pattern(); }
    PrintOutcome print() { return printSheet(document, geometry, *printer, dialog, view); }
};

// The 30 labels: EAN-13 on odd labels, EAN-8 on even ones, then a 12-digit JAN and an empty one.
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
    fixture::fill(sheet, 29, QStringLiteral("490123456789"), QStringLiteral("十二桁"));
    return expected;
}

// Where the first ink lies in a rectangle of the page (millimetres), or nothing when it is paper.
QString inkIn(const QImage &page, double left, double top, double right, double bottom)
{
    for (int y = mmToRaster(top); y <= mmToRaster(bottom); ++y)
        for (int x = mmToRaster(left); x <= mmToRaster(right); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                return QStringLiteral("ink at %1, %2 mm")
                    .arg(x * 25.4 / kRasterDpi)
                    .arg(y * 25.4 / kRasterDpi);
    return {};
}

}  // namespace

class TestPrintCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printedPageDecodes_data();
    void printedPageDecodes();
    void cancelPrintsNothing();
    void unwritableFileIsReported();
    void fullDiskKeepsOldFile();

private:
    QTemporaryDir m_dir;
};

void TestPrintCommands::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestPrintCommands::printedPageDecodes_data()
{
    QTest::addColumn<double>("zoomAfter");
    QTest::newRow("from the 50% preview") << 0.5;
    QTest::newRow("from the 100% preview") << 1.0;
}

void TestPrintCommands::printedPageDecodes()
{
    QFETCH(double, zoomAfter);
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the printed page");
    PrintRun run;
    run.geometry.zoom = zoomAfter;
    const QSet<QString> expected = fillSheet(run.sheet);
    const QString pdf =
        m_dir.filePath(QStringLiteral("sheet-%1.pdf").arg(QLatin1String(QTest::currentDataTag())));
    run.answerDialogWith(pdf);

    const PrintOutcome outcome = run.print();
    QCOMPARE(outcome.result, PrintResult::Printed);
    QVERIFY(outcome.report.clean());
    QCOMPARE(run.geometry.zoom, zoomAfter);
    QCOMPARE(run.view.janFocusRuns, 1);

    const QString base = m_dir.filePath(QStringLiteral("page"));
    const QImage page = printed::rasterise(pdf, base, kRasterDpi);
    QVERIFY(!page.isNull());
    // A4 portrait; pdftoppm rounds the 2480.3 columns and the 3507.9 rows up.
    QCOMPARE(page.width(), 2481);
    QVERIFY(qAbs(page.height() - 3508) <= 1);
    QCOMPARE(printed::decode(base + QStringLiteral(".pgm")), expected);

    // Label 1's first bar: 9 light modules of 7 pixels after X0 = 744 at 600 dpi.
    int firstDark = -1;
    const int barRow = mmToRaster(18.5 + 5);
    for (int x = 0; x < page.width() && firstDark < 0; ++x)
        if (qGray(page.pixel(x, barRow)) < 128)
            firstDark = x;
    QVERIFY2(qAbs(firstDark - (744 + 63) / 2) <= 1, qPrintable(QString::number(firstDark)));

    // Label 29 (12 digits) has neither bars nor placeholders; empty label 30 not even the sides
    // and bottom of a frame (its top edge lies under the price of label 27).
    const double x29 = 57 + 21.5, y29 = 9 * 25.3 + 18.5;
    QCOMPARE(inkIn(page, x29 + 10, y29 + 1.8, x29 + 45, y29 + 8.4), QString());
    const double x30 = 114 + 21.5;
    QCOMPARE(inkIn(page, x30 - 1, y29 + 2, x30 + 58, y29 + 26), QString());
}

void TestPrintCommands::cancelPrintsNothing()
{
    PrintRun run;
    fillSheet(run.sheet);
    run.geometry.zoom = 1.0;
    const PrintOutcome outcome = run.print();
    QCOMPARE(outcome.result, PrintResult::Cancelled);
    QCOMPARE(run.dialog.shown, 1);
    QCOMPARE(run.geometry.zoom, 1.0);
    QVERIFY(run.view.scripted.asked.isEmpty());
    QCOMPARE(run.view.focus, std::optional<EntryBox>(EntryBox::Jan));
}

void TestPrintCommands::unwritableFileIsReported()
{
    PrintRun run;
    fillSheet(run.sheet);
    const QString pdf = m_dir.filePath(QStringLiteral("no-such-folder/sheet.pdf"));
    run.answerDialogWith(pdf);
    const PrintOutcome outcome = run.print();
    QCOMPARE(outcome.result, PrintResult::Failed);
    QCOMPARE(run.view.scripted.asked.size(), 1);
    const AskedMessage &m = run.view.scripted.asked.first();
    QCOMPARE(m.title, QStringLiteral("エラー"));
    QCOMPARE(m.icon, MessageIcon::Critical);
    QVERIFY(m.text.contains(pdf));
    QCOMPARE(run.geometry.zoom, 0.5);
    QCOMPARE(run.view.focus, std::optional<EntryBox>(EntryBox::Jan));
    QVERIFY(!QFile::exists(pdf));
}

void TestPrintCommands::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    const QByteArray old("%PDF-1.4\n% last week's sheet\n");
    {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    PrintRun run;
    fillSheet(run.sheet);
    run.answerDialogWith(pdf);
    PrintOutcome outcome;
    {
        // The disk fills up after 4 KiB: writes past it fail with EFBIG, as they would with
        // ENOSPC, instead of the signal ending the test.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        outcome = run.print();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    QCOMPARE(outcome.result, PrintResult::Failed);
    QCOMPARE(run.view.scripted.asked.size(), 1);
    QCOMPARE(run.view.scripted.asked.first().title, QStringLiteral("エラー"));
    QVERIFY(run.view.scripted.asked.first().text.contains(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("sheet.pdf")});
    // The printer still names the file the user chose, for the next print.
    QCOMPARE(run.printer->outputFileName(), pdf);
}

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
