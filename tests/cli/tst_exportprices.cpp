// The price elements on paper, as a user reads the exported PDF back (pdftotext, pdftoppm): a
// product of the master in its sale period with all four shown, the sale pattern chosen on the
// command line, and a sheet with all four hidden pixel for pixel as it always printed.

#include "ExportRun.h"
#include "PrintedPage.h"
#include "RenderFixture.h"
#include "SaleProducts.h"
#include "cli/CommandLine.h"
#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "pattern/PricePattern.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "startup/Startup.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

const QString kJan = fixture::withCheckDigit(QStringLiteral("490123456789"));
const QString kOtherJan = fixture::withCheckDigit(QStringLiteral("490123456790"));

// Net 198 yen at 8 %, on sale for net 178 from yesterday to tomorrow, 規格 "500g".
Product saleProduct() { return saleTofuToday(kJan); }

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

}  // namespace

class TestExportPrices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saleLabelOnPaper_data();
    void saleLabelOnPaper();
    void allHiddenPrintsAsBefore();
    void commandLineChoice();

private:
    QString sheetFile();
    QString exportTo(const QString &name, const QStringList &extra = {});

    QTemporaryDir m_dir;
    int m_case = 0;
    QString m_work;
};

void TestExportPrices::initTestCase()
{
    QVERIFY(m_dir.isValid());
    setUpApplication(*qApp);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || !printed::toolsAvailable())
        QSKIP("pdftotext and pdftoppm are needed to read the pages");
}

// Each case with its own configuration, master and data.txt: the layout デフォルト gives.
void TestExportPrices::init()
{
    m_work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    qputenv("XDG_CONFIG_HOME", (m_work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_work + QStringLiteral("/data")).toUtf8());
    LayoutPattern pattern;
    SheetGeometry geometry;
    restoreDefaultPattern(pattern, geometry);
    ItemWriter writer;
    writePatternBlock(writer, pattern, PrintOrigin{19.5, 22});
    const PatternFileLocation location = defaultPatternFileLocation();
    QVERIFY(QDir().mkpath(location.configDir));
    QFile data(patternFileSavePath(location));
    QVERIFY(data.open(QIODevice::WriteOnly));
    QVERIFY(data.write(encodeShiftJis(writer.text).value()) > 0);
    data.close();
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    QVERIFY(master.store(saleProduct()));
}

// Label 1 is the master's product, label 2 one the master does not know.
QString TestExportPrices::sheetFile()
{
    LabelSheet sheet;
    record(sheet, 1) = {
        kJan,      QStringLiteral("山田食品"), QStringLiteral("絹ごし豆腐"), QStringLiteral("500g"),
        QString(), QStringLiteral("213")};
    record(sheet, 2) = {
        kOtherJan, QStringLiteral("川田食品"), QStringLiteral("木綿豆腐"), QStringLiteral("400g"),
        QString(), QStringLiteral("150")};
    LayoutPattern pattern;
    SheetGeometry geometry;
    loadPatternAsAtStart(pattern, geometry);
    const QString path = m_work + QStringLiteral("/sheet.csv");
    writeLabelFile(path, sheet, pattern);
    return path;
}

QString TestExportPrices::exportTo(const QString &name, const QStringList &extra)
{
    const QString pdf = m_work + QLatin1Char('/') + name;
    const Export e = exportPdf(QStringList{QStringLiteral("--print-pdf"), pdf} + extra
                               + QStringList{sheetFile()});
    return e.status == kExitPrinted ? pdf : QString();
}

void TestExportPrices::saleLabelOnPaper_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("regular pattern") << QStringList{};
    QTest::newRow("sale pattern") << QStringList{QStringLiteral("--pattern"),
                                                 QStringLiteral("特売")};
}

// All four shown: the sale price 192 (178 + 8 %) as the price, the regular 213 struck beside
// it, 本体 178円, the reduced-rate mark and 38 yen per 100 g. The unknown product's label has
// none of them.
void TestExportPrices::saleLabelOnPaper()
{
    QFETCH(QStringList, args);
    PricePattern prices;
    for (ElementStyle &s : prices.styles)
        s.shown = kShownText;
    QCOMPARE(writePricePatternFile(priceExtraSavePath(defaultPatternFileLocation()), prices),
             std::nullopt);
    const QString pdf = exportTo(QStringLiteral("sale.pdf"), args);
    QVERIFY(!pdf.isEmpty());
    const QString text = pdfText(pdf);
    for (const QString &piece :
         {QStringLiteral("192"), QStringLiteral("213円"), QStringLiteral("特売"),
          QStringLiteral("本体178円"), QStringLiteral("※"), QStringLiteral("100g当たり38円")})
        QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" in ") + text));
    QCOMPARE(text.count(QStringLiteral("当たり")), 1);
    QCOMPARE(text.count(QStringLiteral("本体")), 1);
    QVERIFY(text.contains(QStringLiteral("150")));
    // The symbols still read.
    const QImage page = printed::rasterise(pdf, m_work + QStringLiteral("/sale"), 300);
    QVERIFY(!page.isNull());
    const QSet<QString> read = printed::decode(m_work + QStringLiteral("/sale.pgm"));
    QVERIFY(read.contains(QStringLiteral("EAN-13:") + kJan));
    QVERIFY(read.contains(QStringLiteral("EAN-13:") + kOtherJan));
}

// With a companion file that hides all four and fits no text, and a master that knows label 1
// in its sale, the page is what it is without any of them, pixel for pixel.
void TestExportPrices::allHiddenPrintsAsBefore()
{
    const QString before = exportTo(QStringLiteral("before.pdf"));
    QVERIFY(!before.isEmpty());
    QCOMPARE(
        writePricePatternFile(priceExtraSavePath(defaultPatternFileLocation()), PricePattern{}),
        std::nullopt);
    const QString after = exportTo(QStringLiteral("after.pdf"));
    QVERIFY(!after.isEmpty());
    const QImage a = printed::rasterise(before, m_work + QStringLiteral("/before"), 600);
    const QImage b = printed::rasterise(after, m_work + QStringLiteral("/after"), 600);
    QVERIFY(!a.isNull());
    QCOMPARE(a.size(), b.size());
    QVERIFY(a == b);
    QVERIFY(!pdfText(after).contains(QStringLiteral("本体")));
}

void TestExportPrices::commandLineChoice()
{
    const CommandLine sale = parseCommandLine(
        {QStringLiteral("--print-pdf"), QStringLiteral("a.pdf"), QStringLiteral("--pattern=特売")});
    QCOMPARE(sale.action, CommandLine::Action::PrintPdf);
    QCOMPARE(sale.printPattern, PrintPatternChoice::Sale);
    QCOMPARE(
        parseCommandLine({QStringLiteral("--print-pdf"), QStringLiteral("a.pdf")}).printPattern,
        PrintPatternChoice::Regular);
    const CommandLine wrong =
        parseCommandLine({QStringLiteral("--print-pdf"), QStringLiteral("a.pdf"),
                          QStringLiteral("--pattern"), QStringLiteral("安売り")});
    QCOMPARE(wrong.action, CommandLine::Action::Invalid);
    QVERIFY(wrong.problem.contains(QStringLiteral("--pattern")));
    QCOMPARE(parseCommandLine({QStringLiteral("--pattern"), QStringLiteral("特売")}).action,
             CommandLine::Action::Invalid);
}

QTEST_MAIN(TestExportPrices)
#include "tst_exportprices.moc"
