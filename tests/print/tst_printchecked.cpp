// The print command with its preflight and its choice of labels, and the calibration page, as a
// clerk meets them: the list of problems before paper is spent, the labels concerned marked on
// the preview, and what the page then holds, read back with pdftoppm and zbarimg.

#include "FakeEntryView.h"
#include "PrintReactions.h"
#include "PrintedPage.h"
#include "RenderFixture.h"
#include "ScriptedPrinterDialog.h"
#include "pattern/FontFaces.h"
#include "pattern/PatternDefaults.h"
#include "print/PrintCommands.h"
#include "print/PrintSettings.h"
#include "print/TestPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

// An EAN-13 of its own for label n, its check digit by the tests' own rule.
QString ean13(int n)
{
    // Nine padded digits after 490 make twelve, so n = 2 gives 490000000002 and, with its check
    // digit, 4900000000023.
    return fixture::withCheckDigit(QStringLiteral("490%1").arg(n, 9, 10, QLatin1Char('0')));
}

struct CheckedPrint {
    SheetDocument document;
    LabelSheet &sheet = document.sheet();
    LayoutPattern &pattern = document.pattern();
    SheetGeometry geometry;
    std::unique_ptr<QPrinter> printer = makeSessionPrinter();
    FakeEntryView view{&sheet};
    ScriptedPrinterDialog dialog;

    CheckedPrint(const QString &pdf, int dpi)
    {
        showPrintReactions(document, view, geometry);
        restoreDefaultPattern(pattern, geometry);
        for (int n = 1; n <= 6; ++n)
            record(sheet, n) = {ean13(n),
                                QStringLiteral("メーカー"),
                                QStringLiteral("商品%1").arg(n),
                                QStringLiteral("規格"),
                                QStringLiteral("ロット"),
                                QStringLiteral("198")};
        dialog.answer = [pdf, dpi](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setResolution(dpi);
            return true;
        };
    }
    PrintOutcome print(const LabelSelection &labels = allLabels())
    {
        return printSheet(document, geometry, *printer, dialog, view, labels);
    }
    void answerProblems(bool print, bool wider = false)
    {
        dialog.problemAnswer = [print, wider](const PreflightReport &, bool) {
            return PreflightChoice{print, wider};
        };
    }
};

// Rasterising has to come first, since it writes the .pgm file that is then decoded. The result is
// a set, so a count of six means six different codes were read, not one code six times.
QSet<QString> decoded(const QString &pdf, const QString &base)
{
    printed::rasterise(pdf, base, 300);
    return printed::decode(base + QStringLiteral(".pgm"));
}

}  // namespace

class TestPrintChecked : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanSheetPrintsWithoutAsking();
    void problemsAreListedAndMarkedBeforePrinting_data();
    void problemsAreListedAndMarkedBeforePrinting();
    void onlyTheChosenLabelsPrint();
    void widerModulesChosenInTheListStay();
    void narrowModulesThatReadAreNoQuestion_data();
    void narrowModulesThatReadAreNoQuestion();
    void testPageGoesToThePrinter();

private:
    // One directory serves the whole run, so each test picks file names of its own.
    QTemporaryDir m_dir;
};

void TestPrintChecked::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The program's settings (the wider modules) of this test alone.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    // The name and the directory above must be in place before init() first writes the setting, or
    // that write would go elsewhere.
    QCoreApplication::setApplicationName(QStringLiteral("shelflabels-test"));
    installFaceSubstitutions();
}

void TestPrintChecked::init()
{
    // Every case starts with no printer's setting and no offer made.
    QFile::remove(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                      .filePath(QStringLiteral("settings.ini")));
    setWiderModulesSetting(false);
}

void TestPrintChecked::cleanSheetPrintsWithoutAsking()
{
    const QString pdf = m_dir.filePath(QStringLiteral("clean.pdf"));
    CheckedPrint run(pdf, 600);
    QCOMPARE(run.print().result, PrintResult::Printed);
    QCOMPARE(run.dialog.problemLists.size(), 0);
    QVERIFY(run.view.surface.callsOf(SurfaceOp::DrawBox).isEmpty());
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the page");
    QCOMPARE(decoded(pdf, m_dir.filePath(QStringLiteral("clean"))).size(), 6);
}

void TestPrintChecked::problemsAreListedAndMarkedBeforePrinting_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("キャンセル") << false;
    QTest::newRow("印刷する") << true;
}

void TestPrintChecked::problemsAreListedAndMarkedBeforePrinting()
{
    QFETCH(bool, print);
    const QString pdf = m_dir.filePath(QStringLiteral("listed-%1.pdf").arg(print));
    CheckedPrint run(pdf, 600);
    record(run.sheet, 2).jan = QStringLiteral("4901234567890");
    record(run.sheet, 5).productName.clear();
    run.answerProblems(print);

    const PrintOutcome outcome = run.print();
    QCOMPARE(run.dialog.problemLists.size(), 1);
    const QStringList lines = run.dialog.problemLists.first();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("ラベル2: JAN「4901234567890」")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("ラベル5: 品名がない")),
             qPrintable(lines.at(1)));
    // The preview frames the two cells in red while the list is shown.
    const QList<SurfaceCall> marks = run.view.surface.callsOf(SurfaceOp::DrawBox);
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.at(0).colour, kRed);
    QVERIFY(marks.at(0).args.at(0) > labelOriginX(run.geometry, 2));
    QVERIFY(marks.at(0).args.at(0) < labelOriginX(run.geometry, 2) + 1);
    QVERIFY(marks.at(1).args.at(1) > labelOriginY(run.geometry, 5));
    QVERIFY(marks.at(1).args.at(1) < labelOriginY(run.geometry, 5) + 1);

    QCOMPARE(outcome.result, print ? PrintResult::Printed : PrintResult::Cancelled);
    QCOMPARE(QFile::exists(pdf), print);
    QVERIFY(run.view.focus.has_value());  // back in the JAN box either way
}

void TestPrintChecked::onlyTheChosenLabelsPrint()
{
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the page");
    const QString pdf = m_dir.filePath(QStringLiteral("chosen.pdf"));
    CheckedPrint run(pdf, 600);
    record(run.sheet, 1).jan = QStringLiteral("12345");  // wrong, but not chosen
    // The text stands for labels 2, 4 and 5. A preflight that looked at label 1 as well would list
    // its five-digit JAN, and the empty problemLists below rules that out.
    QCOMPARE(run.print(parseLabelRange(QStringLiteral("2, 4-5")).labels).result,
             PrintResult::Printed);
    QCOMPARE(run.dialog.problemLists.size(), 0);
    QCOMPARE(
        decoded(pdf, m_dir.filePath(QStringLiteral("chosen"))),
        (QSet<QString>{QStringLiteral("EAN-13:") + ean13(2), QStringLiteral("EAN-13:") + ean13(4),
                       QStringLiteral("EAN-13:") + ean13(5)}));
    // The records themselves are all still there.
    QCOMPARE(record(run.sheet, 1).jan, QStringLiteral("12345"));
    QCOMPARE(record(run.sheet, 6).jan, ean13(6));
}

void TestPrintChecked::widerModulesChosenInTheListStay()
{
    const QString pdf = m_dir.filePath(QStringLiteral("wider.pdf"));
    CheckedPrint run(pdf, 300);
    // A label without bars makes the list a question; the narrow modules are listed with it.
    record(run.sheet, 7) = {QStringLiteral("12345"), {}, QStringLiteral("バーなし"), {}, {}, {}};
    run.answerProblems(true, true);
    QCOMPARE(run.print().result, PrintResult::Printed);
    QCOMPARE(run.dialog.problemLists.size(), 1);
    QVERIFY2(run.dialog.problemLists.first().first().contains(QStringLiteral("0.254 mm")),
             qPrintable(run.dialog.problemLists.first().first()));
    QVERIFY(widerModulesSetting(QStringLiteral("PDF")));
    // For that printer alone.
    QVERIFY(!widerModulesSetting(QStringLiteral("another printer")));

    // The next print at 300 dpi draws 4-pixel modules: nothing left to list.
    CheckedPrint again(pdf, 300);
    QCOMPARE(again.print().result, PrintResult::Printed);
    QCOMPARE(again.dialog.problemLists.size(), 0);
    QVERIFY(again.view.statuses.isEmpty());
    QVERIFY(again.view.scripted.asked.isEmpty());
    if (!printed::toolsAvailable())
        QSKIP("pdftoppm and zbarimg are needed to read the page");
    QCOMPARE(decoded(pdf, m_dir.filePath(QStringLiteral("wider"))).size(), 6);
}

void TestPrintChecked::narrowModulesThatReadAreNoQuestion_data()
{
    QTest::addColumn<bool>("widen");  // the answer to the one offer for the printer
    QTest::newRow("always wider") << true;
    QTest::newRow("left as they are") << false;
}

void TestPrintChecked::narrowModulesThatReadAreNoQuestion()
{
    QFETCH(bool, widen);
    const QString pdf = m_dir.filePath(QStringLiteral("narrow.pdf"));
    // At 300 dpi every EAN-13 has 0.254 mm modules, which its symbol reads back all the same:
    // the habit 印刷, Enter prints the sheet.
    CheckedPrint run(pdf, 300);
    run.view.scripted.yesNoAnswers.append(widen);
    QCOMPARE(run.print().result, PrintResult::Printed);
    QCOMPARE(run.dialog.problemLists.size(), 0);
    // One line for the sheet in the status bar, not one per label.
    QCOMPARE(run.view.statuses.size(), 1);
    QVERIFY2(run.view.statuses.first().contains(QStringLiteral("0.254 mm"))
                 && run.view.statuses.first().contains(QStringLiteral("6 枚")),
             qPrintable(run.view.statuses.first()));
    // After the sheet is out, the wider modules are offered for this printer, once.
    QCOMPARE(run.view.scripted.asked.size(), 1);
    QVERIFY(run.view.scripted.asked.first().text.contains(
        QStringLiteral("このプリンタでは常に太くする")));
    QVERIFY(run.view.scripted.asked.first().noIsDefault);
    QCOMPARE(widerModulesSetting(QStringLiteral("PDF")), widen);

    CheckedPrint again(pdf, 300);
    QCOMPARE(again.print().result, PrintResult::Printed);
    QCOMPARE(again.dialog.problemLists.size(), 0);
    QVERIFY(again.view.scripted.asked.isEmpty());
    QCOMPARE(again.view.statuses.size(), widen ? 0 : 1);
}

void TestPrintChecked::testPageGoesToThePrinter()
{
    const QString pdf = m_dir.filePath(QStringLiteral("test-page.pdf"));
    CheckedPrint run(pdf, 600);
    // The value is set only here, so finding it in the page's text shows that the calibration page
    // reports the geometry it was given.
    run.geometry.originX = 19.5;
    QVERIFY(printTestPage(run.geometry, *run.printer, run.dialog, run.view));
    QCOMPARE(run.dialog.shown, 1);
    QVERIFY(run.view.focus.has_value());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // waitForFinished also returns false when the program could not be started, so a machine
    // without pdftotext skips here.
    if (!text.waitForFinished(60000))
        QSKIP("pdftotext is needed to read the page");
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("X 19.5 mm")));

    // A cancelled dialog prints nothing.
    QFile::remove(pdf);
    // With no answer function the scripted dialog counts as cancelled. The first PDF is removed
    // beforehand so that the last check can only see a file from this second call.
    run.dialog.answer = nullptr;
    QVERIFY(!printTestPage(run.geometry, *run.printer, run.dialog, run.view));
    QVERIFY(!QFile::exists(pdf));
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPrintChecked)
#include "tst_printchecked.moc"
