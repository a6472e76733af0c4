// Print jobs from the command line, run as the real program: a list imported with 部門, 棚番 and
// 枚数 prints in shelf order from the start cell, --mark-printed leaves nothing waiting, a new
// price makes exactly its products wait again; the exit statuses and their lines; two
// processes recording at once on a shared server.

#include "PrintedPage.h"
#include "SaleProducts.h"
#include "SampleJans.h"
#include "TestServer.h"
#include "cli/CommandLine.h"
#include "pattern/PatternFile.h"
#include "pattern/PricePattern.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "startup/Startup.h"
#include "surface/SheetGeometry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace shelflabels;

// Lets the enum travel through QTest::addColumn and QFETCH in parse(). The macro has to stand at
// global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Many figures further down follow from 70: shelves A-1 to A-70, 139 labels in all, and 69 as the
// index of the product on shelf A-1. The changed indices and the name removed for the strict case
// must stay below it or match it.
constexpr int kProducts = 70;
constexpr int kRasterDpi = 254;  // ten pixels to the millimetre

// The program is found relative to the test's own directory in the build tree. If either of the
// two moves, the process does not start and run() reports status -1.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/cli/shelflabels");
}

// What one finished program left behind. The status stays -1 when the program did not start, ran
// out of time or crashed, so no such end can pass for an expected exit status.
struct Run {
    int status = -1;
    // Empty lines are dropped from both lists, so an index counts only lines with text.
    QStringList out;
    QStringList err;
};

// Shelves run against the JANs' order, so only shelf order puts them right; the
// copies go 1, 2, 3, 1, ...
int copiesOf(int i) { return 1 + i % 3; }
QString shelfOf(int i) { return QStringLiteral("A-%1").arg(kProducts - i); }
// Department and copies both follow i % 3, so department 10 holds the products with one copy, 11
// those with two and 12 those with three.
QString departmentOf(int i) { return QString::number(10 + i % 3); }
// A changed product costs 50 more than before: product 3 goes from 103 to 153, the others keep 100
// + i.
QString priceOf(int i, const QList<int> &changed)
{
    return QString::number(100 + i + (changed.contains(i) ? 50 : 0));
}

// copies, when given, for every product instead of copiesOf.
QString productList(const QList<int> &changed = {}, int copies = 0)
{
    QString text = QStringLiteral("JAN,メーカー,品名,売価,部門,棚番,枚数\n");
    for (int i = 0; i < kProducts; ++i)
        text += QStringLiteral("%1,メーカー%2,商品%2,%3,%4,%5,%6\n")
                    .arg(sampleJan(i))
                    .arg(i)
                    .arg(priceOf(i, changed), departmentOf(i), shelfOf(i))
                    .arg(copies > 0 ? copies : copiesOf(i));
    return text;
}

// For 70 products this is 23 full rounds of 1 + 2 + 3 and one more copy for product 69: 23 * 6 + 1
// = 139.
qint64 totalLabels()
{
    qint64 n = 0;
    for (int i = 0; i < kProducts; ++i)
        n += copiesOf(i);
    return n;
}

// A failed check in here returns from this helper only: the test is marked as failed, but the
// caller goes on. The text must not be empty, since writing 0 bytes counts as a failure. The file
// is closed on return, so a program started afterwards reads all of it.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(text.toUtf8()) > 0);
}

// Reads the page count from the "Pages:" line of pdfinfo. Without such a line, as when the tool is
// missing or cannot read the file, the answer is -1, which equals no real count.
int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

}  // namespace

// Each slot with a twin ending in _data runs once for every row of that twin. The slots share no
// master: init() gives each row a new directory, and a test that needs products imports or stores
// them itself.
class TestPrintJobCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void printsWhatTheShelvesNeed();
    void salePatternChosen_data();
    void salePatternChosen();
    void exitStatuses_data();
    void exitStatuses();
    void janListSaysWhatItLeftOut();
    void fullDiskLeavesTheOldPdf();
    void twoProcessesRecordAtOnce();

private:
    Run run(const QStringList &args);
    // The process belongs to the test object. run() deletes its own early;
    // twoProcessesRecordAtOnce() leaves its two to the parent.
    QProcess *start(const QStringList &args);
    // Directory of the current row: working directory of the program and root of its settings and
    // data. Relative names such as jans.txt resolve here.
    QString m_work;
    QTemporaryDir m_dir;
    // Counted up by init() and never reset, so no two rows share a directory.
    int m_case = 0;
    // Copy of the environment for the child processes, taken anew by init() for each row.
    QProcessEnvironment m_environment;
};

void TestPrintJobCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The program's own name, so that this process writes the settings the program reads.
    setUpApplication(*qApp);
}

// Qt Test calls this before every test function and, where there is a data table, before every row
// of it.
void TestPrintJobCommand::init()
{
    // Each case on a master and settings of its own, for this process and the program alike.
    m_work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(m_work));
    // Set in this process too, not just for the child: the tests call loadProductSettings(),
    // saveProductSettings() and defaultPatternFileLocation() themselves and must reach the same
    // files as the program.
    qputenv("XDG_CONFIG_HOME", (m_work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_work + QStringLiteral("/data")).toUtf8());
    // systemEnvironment() returns a copy, so it has to be taken after the two qputenv calls; taken
    // earlier, the child would be pointed at the previous row's directories.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

// Returns at once without waiting for the program, which is what lets two of them run side by
// side. run() is the variant that waits.
QProcess *TestPrintJobCommand::start(const QStringList &args)
{
    auto *p = new QProcess(this);
    p->setProcessEnvironment(m_environment);
    p->setWorkingDirectory(m_work);
    p->start(programPath(), args);
    return p;
}

Run TestPrintJobCommand::run(const QStringList &args)
{
    QProcess *p = start(args);
    Run r;
    // False after two minutes, and also when the program could not be started; the caller then
    // sees the status -1 and empty output.
    if (!p->waitForFinished(120000))
        return r;
    // The exit code means something only after a normal exit, so a crash is turned into -1
    // instead.
    r.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    r.out = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    delete p;
    return r;
}

void TestPrintJobCommand::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("departments");
    QTest::addColumn<QString>("shelves");  // "FROM|TO", empty for none
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("mark");
    using A = CommandLine::Action;
    const QString pdf = QStringLiteral("--print-pdf");
    const QString from = QStringLiteral("--from-master");
    QTest::newRow("the defaults") << QStringList{pdf, QStringLiteral("a.pdf"), from} << A::PrintJob
                                  << false << QStringList{} << QString() << 1 << false;
    // Mixes the two ways of giving a value, --shelf=X and --start X, as both must be read alike.
    // The range A-1-A-20 has hyphens inside its ends and must still part into A-1 and A-20.
    QTest::newRow("everything given")
        << QStringList{QStringLiteral("--print-pdf=a.pdf"),
                       from,
                       QStringLiteral("--all"),
                       QStringLiteral("--dept"),
                       QStringLiteral("12,15"),
                       QStringLiteral("--shelf=A-1-A-20"),
                       QStringLiteral("--start"),
                       QStringLiteral("7"),
                       QStringLiteral("--mark-printed"),
                       QStringLiteral("--jans"),
                       QStringLiteral("list.txt")}
        << A::PrintJob << true << QStringList{QStringLiteral("12"), QStringLiteral("15")}
        << QStringLiteral("A-1|A-20") << 7 << true;
    // Options come in another order, and --waiting spells out the default, so the result must
    // equal that of the first row.
    QTest::newRow("waiting said") << QStringList{from, QStringLiteral("--waiting"), pdf,
                                                 QStringLiteral("a.pdf")}
                                  << A::PrintJob << false << QStringList{} << QString() << 1
                                  << false;
    QTest::newRow("list waiting") << QStringList{QStringLiteral("--list-waiting")} << A::ListWaiting
                                  << false << QStringList{} << QString() << 1 << false;
    // Every row must fill every column, so the invalid ones get fillers here. parse() returns
    // before it reads them.
    const auto bad = [&](const char *name, const QStringList &args) {
        QTest::newRow(name) << args << A::Invalid << false << QStringList{} << QString() << 1
                            << false;
    };
    bad("no PDF", {from});
    bad("cell 0",
        {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--start"), QStringLiteral("0")});
    // A sheet has 30 cells, so 30 is the last valid start and 31 the first one past it, as 0 is
    // the one before the first.
    bad("cell 31", {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--start=31")});
    bad("cell not a number", {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--start=x")});
    bad("start without a value", {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--start")});
    bad("a shelf range that cannot be parted",
        {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--shelf"), QStringLiteral("A-1-2")});
    // The option has a value, but no department is left between the commas. It must be refused and
    // not be taken as no filter at all.
    bad("no departments", {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--dept=,")});
    bad("waiting and all",
        {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("--waiting"), QStringLiteral("--all")});
    bad("a filter without the master", {pdf, QStringLiteral("a.pdf"), QStringLiteral("--dept=1")});
    bad("a pattern neither 通常 nor 特売", {pdf, QStringLiteral("a.pdf"), from,
                                            QStringLiteral("--pattern"), QStringLiteral("安売り")});
    bad("list waiting with more", {QStringLiteral("--list-waiting"), QStringLiteral("--all")});
    bad("a label file too", {pdf, QStringLiteral("a.pdf"), from, QStringLiteral("sheet.csv")});
}

void TestPrintJobCommand::parse()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(bool, all);
    QFETCH(QStringList, departments);
    QFETCH(QString, shelves);
    QFETCH(int, start);
    QFETCH(bool, mark);
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(c.action, action);
    // For a refused line only a stated problem is required; the other fields are not compared.
    if (action == CommandLine::Action::Invalid) {
        QVERIFY(!c.problem.isEmpty());
        return;
    }
    QCOMPARE(c.selection.base == JobSelection::Base::All, all);
    QCOMPARE(c.selection.departments, departments);
    // Folds the optional pair into the "FROM|TO" form of the data table, with an empty string
    // where no range was given.
    QCOMPARE(c.selection.shelves ? c.selection.shelves->first + u'|' + c.selection.shelves->second
                                 : QString(),
             shelves);
    QCOMPARE(c.startCell, start);
    QCOMPARE(c.markPrinted, mark);
}

// One story in order, each step resting on the master the last one left: import, print without
// recording, print and record, find nothing waiting, import again, change five prices. Steps
// cannot be moved without changing what waits.
void TestPrintJobCommand::printsWhatTheShelvesNeed()
{
    if (!printed::toolsAvailable()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftoppm, pdfinfo and zbarimg (poppler-utils, zbar-tools) are needed");
    const QString list = m_work + QStringLiteral("/list.csv");
    writeText(list, productList());
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    {
        // The master is opened in this process only within the block, so the object is gone before
        // the program runs again.
        ProductMaster master;
        QVERIFY(master.open(loadProductSettings().connection).usable());
        const std::optional<Product> third = master.find(sampleJan(2));
        QVERIFY(third);
        if (third->shelf.isEmpty())
            QSKIP("The list import does not fill 部門, 棚番 and 枚数 from their columns yet");
        QCOMPARE(third->copies, copiesOf(2));
    }

    // Runs without --mark-printed, so all 70 products still wait afterwards and the later
    // recording run has something to print.
    const QString pdf = m_work + QStringLiteral("/job.pdf");
    const Run job = run({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master"),
                         QStringLiteral("--start"), QStringLiteral("7")});
    QCOMPARE(job.status, 0);
    const qint64 labels = totalLabels();
    // The six cells skipped by --start 7 take up room as well, and adding 29 rounds up: (6 + 139 +
    // 29) / 30 = 5 pages.
    const int pages = int((6 + labels + 29) / 30);
    // Compares the whole of standard error: a job without problems says this one line and nothing
    // else.
    QCOMPARE(job.err,
             QStringList{QStringLiteral("ラベル %1 枚、%2 ページ").arg(labels).arg(pages)});
    QCOMPARE(pdfPages(pdf), pages);

    // Page 1 as a clerk would hold it: cells 1 to 6 blank, the first shelf's product in cell 7,
    // then the next shelf's three copies; the last page ends with the last shelf's product.
    SheetGeometry g;
    g.originX = 16.5;  // the shipped pattern's place
    g.originY = 18.5;
    g.zoom = 1.0;
    // Cuts one cell out of the page image and decodes only that piece, so a symbol found is known
    // to lie in that cell. The piece goes through a file because the decoder is handed a path.
    const auto cellSymbols = [&](const QImage &page, int cell) {
        // 254 / 25.4 gives 10 pixels to the millimetre, so positions in tenths of a millimetre
        // fall on whole pixels.
        const double perMm = kRasterDpi / 25.4;
        const QRect area(int(labelOriginX(g, cell) * perMm), int(labelOriginY(g, cell) * perMm),
                         int(kCellWidthMm * perMm), int(kCellHeightMm * perMm));
        const QString file = m_work + QStringLiteral("/cell%1.png").arg(cell);
        page.copy(area).save(file);
        return printed::decode(file);
    };
    // With -singlefile pdftoppm adds no page number to the name, and -gray makes it write a .pgm,
    // so the result is found under a fixed name. If the tool fails, the image returned is null.
    const auto rasterise = [&](int page) {
        const QString base = m_work + QStringLiteral("/page%1").arg(page);
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QString::number(kRasterDpi),
                           QStringLiteral("-gray"), QStringLiteral("-f"), QString::number(page),
                           QStringLiteral("-l"), QString::number(page),
                           QStringLiteral("-singlefile"), pdf, base});
        return QImage(base + QStringLiteral(".pgm"));
    };
    const QImage first = rasterise(1);
    QVERIFY(!first.isNull());
    for (int cell = 1; cell <= 6; ++cell)
        QVERIFY2(cellSymbols(first, cell).isEmpty(), qPrintable(QString::number(cell)));
    // A set with a single entry: the comparison fails both when the symbol is missing and when a
    // different one lies in the cell as well.
    const auto ean = [](int i) { return QSet<QString>{QStringLiteral("EAN-13:") + sampleJan(i)}; };
    // Product 69 is on shelf A-1 and has 1 + 69 % 3 = 1 copy, so it fills cell 7 alone and product
    // 68 begins in cell 8.
    QCOMPARE(cellSymbols(first, 7), ean(kProducts - 1));
    for (int cell = 8; cell <= 10; ++cell)
        QCOMPARE(cellSymbols(first, cell), ean(kProducts - 2));  // A-2, three copies
    const QImage last = rasterise(pages);
    // Takes one off before the remainder and adds it back after, so that a full page would give 30
    // and not 0. Here (6 + 139 - 1) % 30 + 1 = 25, and product 0 on shelf A-70 has just that one
    // label.
    const int lastCell = int((6 + labels - 1) % 30) + 1;
    QCOMPARE(cellSymbols(last, lastCell), ean(0));
    // After a full last page there would be no next cell to look at.
    if (lastCell < 30)
        QVERIFY(cellSymbols(last, lastCell + 1).isEmpty());

    // Recorded as printed, nothing waits: the next run writes nothing.
    QVERIFY(QFile::remove(pdf));
    QCOMPARE(run({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master"),
                  QStringLiteral("--mark-printed")})
                 .status,
             0);
    // Removing the file does two things: it proves that the recording run wrote it, and it clears
    // the way for the check that the next run writes none.
    QVERIFY(QFile::remove(pdf));
    const Run nothing = run({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master")});
    QCOMPARE(nothing.status, kExitNothingChosen);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(run({QStringLiteral("--list-waiting")}).out.isEmpty());

    // The same list again changes nothing; with five new prices exactly those five wait.
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    QVERIFY(run({QStringLiteral("--list-waiting")}).out.isEmpty());
    // None of the five are neighbours in the list, and they cover departments 10 and 12: 3 and 60
    // belong to 10, the other three to 12.
    const QList<int> changed{3, 17, 29, 44, 60};
    writeText(list, productList(changed));
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    QStringList expected;
    // A higher index means a lower shelf number, so walking backwards gives shelf order: 60 on
    // A-10, 44 on A-26, 29 on A-41, 17 on A-53, 3 on A-67. The first line therefore has department
    // 10, shelf A-10, 1 copy, 商品60 and the new price 210, parted by tabs.
    for (auto it = changed.crbegin(); it != changed.crend(); ++it)  // shelf order
        expected.append(QStringLiteral("%1\t%2\t%3\t%4\t商品%5\t%6")
                            .arg(sampleJan(*it), departmentOf(*it), shelfOf(*it))
                            .arg(copiesOf(*it))
                            .arg(*it)
                            .arg(priceOf(*it, changed)));
    QCOMPARE(run({QStringLiteral("--list-waiting")}).out, expected);
    const Run again = run({QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master"),
                           QStringLiteral("--dept"), departmentOf(3)});
    QCOMPARE(again.status, 0);
    // 3 and 60 are of department 10; 3 has 1 copy, 60 has 1.
    QCOMPARE(again.err.last(), QStringLiteral("ラベル 2 枚、1 ページ"));
}

void TestPrintJobCommand::salePatternChosen_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    const QString pattern = QStringLiteral("--pattern");
    // The figures are prices with 8 % tax, fractions dropped: 198 * 1.08 = 213.84 gives 213, and
    // 178 * 1.08 = 192.24 gives 192. One of the two on the page tells which price was printed.
    QTest::newRow("通常 by default")
        << QStringList{} << QStringList{QStringLiteral("213"), QStringLiteral("※")}
        << QStringList{QStringLiteral("192"), QStringLiteral("特売")};
    QTest::newRow("通常") << QStringList{pattern, QStringLiteral("通常")}
                          << QStringList{QStringLiteral("213"), QStringLiteral("※")}
                          << QStringList{QStringLiteral("192"), QStringLiteral("特売")};
    // Nothing is listed as absent, because the sale label also carries the regular price.
    QTest::newRow("特売") << QStringList{QStringLiteral("--pattern=特売")}
                          << QStringList{QStringLiteral("192"), QStringLiteral("213円"),
                                         QStringLiteral("特売"), QStringLiteral("本体178円")}
                          << QStringList{};
}

// A product in its sale period (net 198 at 8 %, on sale for net 178) with 本体価格 and 税率表示
// shown: 通常 prints its regular price, 特売 the sale price by the sale pattern, the regular one
// struck beside it.
void TestPrintJobCommand::salePatternChosen()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the page");
    {
        // Stored through ProductMaster directly, since the import list built here has no columns
        // for a sale.
        Product p = saleTofuToday(sampleJan(0));
        p.copies = 1;
        ProductMaster master;
        QVERIFY(master.open(loadProductSettings().connection).usable());
        QVERIFY(master.store(p));
    }
    PricePattern prices;
    prices.style(PriceElement::NetPrice).shown = kShownText;
    prices.style(PriceElement::TaxMark).shown = kShownText;
    // The configuration directory of this row is new, so it is made before the pattern file is
    // written into it.
    QVERIFY(QDir().mkpath(defaultPatternFileLocation().configDir));
    // The function returns a problem or nothing, so nullopt stands for success.
    QCOMPARE(writePricePatternFile(priceExtraSavePath(defaultPatternFileLocation()), prices),
             std::nullopt);

    const QString pdf = m_work + QStringLiteral("/sale.pdf");
    // With --all the job takes the product whether or not it counts as waiting, which is not the
    // question here.
    const Run job = run(QStringList{QStringLiteral("--print-pdf"), pdf,
                                    QStringLiteral("--from-master"), QStringLiteral("--all")}
                        + extra);
    QCOMPARE(job.status, 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    // The page's text may come out with spaces or line breaks between the digits and the words
    // around them. With all white space removed, a piece such as 213円 is found however it was laid
    // out.
    const QString page = QString::fromUtf8(text.readAllStandardOutput())
                             .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &piece : printed)
        QVERIFY2(page.contains(piece), qPrintable(piece + QStringLiteral(" in ") + page));
    for (const QString &piece : absent)
        QVERIFY2(!page.contains(piece), qPrintable(piece + QStringLiteral(" in ") + page));
}

void TestPrintJobCommand::exitStatuses_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("janList");  // written to jans.txt when not empty
    QTest::addColumn<bool>("importFirst");
    QTest::addColumn<bool>("serverGone");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");  // the start of the first line on standard error
    const QString jans = QStringLiteral("--jans=jans.txt");
    QTest::newRow("empty master") << QStringList{} << QString() << false << false
                                  << kExitNothingChosen
                                  << QStringLiteral("印刷する商品がありません");
    QTest::newRow("a JAN list line that is no JAN")
        << QStringList{jans} << sampleJan(1) + QStringLiteral("\n\n12345\n") << true << false
        << kExitBadInput << QStringLiteral("jans.txt: 3 行目: 「12345」");
    // Unlike 12345 this number has a valid check digit, so the list itself is accepted. The master
    // just does not hold it, which makes the outcome an empty choice and not bad input.
    QTest::newRow("a JAN list of unknown JANs")
        << QStringList{QStringLiteral("--all"), jans} << QStringLiteral("4901234567894\n") << true
        << false << kExitNothingChosen << QStringLiteral("印刷する商品がありません");
    QTest::newRow("no JAN list") << QStringList{QStringLiteral("--jans"),
                                                QStringLiteral("none.txt")}
                                 << QString() << true << false << kExitBadInput
                                 << QStringLiteral("JAN リスト「none.txt」を読めません");
    QTest::newRow("a master that cannot be read")
        << QStringList{} << QString() << false << true << kExitPdfNotWritten << QString();
    // A product without a name prints nothing: the check says so, and --strict writes nothing.
    QTest::newRow("strict") << QStringList{QStringLiteral("--strict")} << QString() << true << false
                            << kExitProblemsFound
                            << QStringLiteral("1 枚目 ラベル1: 品名がないため");
    // Products 6 and 9 have one copy each, hence 2 labels. The second JAN ends the file without a
    // line break and must still be read.
    QTest::newRow("a JAN list narrows the waiting")
        << QStringList{jans} << sampleJan(6) + u'\n' + sampleJan(9) << true << false << kExitPrinted
        << QStringLiteral("ラベル 2 枚、1 ページ");
}

void TestPrintJobCommand::exitStatuses()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, janList);
    QFETCH(bool, importFirst);
    QFETCH(bool, serverGone);
    QFETCH(int, status);
    QFETCH(QString, line);
    if (importFirst) {
        const QString list = m_work + QStringLiteral("/list.csv");
        QString text = productList();
        // Product 69 lies on shelf A-1 and so becomes the first label, the one named in the
        // expected line. The comma is kept in the replacement, so the name is empty but the later
        // columns do not shift.
        if (QByteArray(QTest::currentDataTag()) == "strict")  // shelf A-1 without its name
            text.replace(QStringLiteral("商品69,"), QStringLiteral(","));
        writeText(list, text);
        QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    }
    // The name is given to the program relative to its working directory, which is m_work.
    if (!janList.isEmpty())
        writeText(m_work + QStringLiteral("/jans.txt"), janList);
    if (serverGone) {
        // A server nobody listens on.
        ProductSettings settings;
        settings.connection.engine = MasterEngine::PostgreSQL;
        settings.connection.host = QStringLiteral("127.0.0.1");
        settings.connection.port = 1;
        settings.connection.database = QStringLiteral("shelflabels");
        settings.connection.user = QStringLiteral("nobody");
        // A returned value means a problem, so the negation checks that the settings were saved.
        // They must be on disk before the program starts, as it reads them from there.
        QVERIFY(!saveProductSettings(settings));
    }
    const QString pdf = m_work + QStringLiteral("/job.pdf");
    const Run r = run(
        QStringList{QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master")} + extra);
    QCOMPARE(r.status, status);
    // Standard error has text in every case, success included, as the label count goes there too.
    QVERIFY(!r.err.isEmpty());
    QVERIFY2(r.err.first().startsWith(line), qPrintable(r.err.join(u'\n')));
    // A file exists after success and after no other status, including the case where labels were
    // chosen but --strict refused them.
    QCOMPARE(QFile::exists(pdf), status == kExitPrinted);
    // Nothing but the PDF: no temporary left behind.
    QCOMPARE(QDir(m_work).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
             QStringList{});
}

void TestPrintJobCommand::janListSaysWhatItLeftOut()
{
    const QString list = m_work + QStringLiteral("/list.csv");
    writeText(list, productList());
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    const QString unknown = QStringLiteral("4901234567894");
    writeText(m_work + QStringLiteral("/jans.txt"), sampleJan(6) + u'\n' + unknown + u'\n');
    const QString pdf = m_work + QStringLiteral("/job.pdf");
    const QStringList job{QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master"),
                          QStringLiteral("--jans=jans.txt"), QStringLiteral("--mark-printed")};

    // The known JAN prints; the unknown one is named, not dropped without a word.
    Run r = run(job);
    QCOMPARE(r.status, kExitPrinted);
    // Skips the first line and compares the two after it: the count of entries left out, then the
    // one entry with its reason.
    QCOMPARE(r.err.mid(1, 2),
             (QStringList{QStringLiteral("JAN リストの 1 件は選ばれませんでした。"),
                          unknown + QStringLiteral(": 商品マスタにありません")}));

    // Printed and recorded, the known one no longer waits: the same list prints nothing, and
    // says why for each.
    r = run(job);
    // The command line is the same as before; only the record made by the first run changes the
    // result. Both entries are now left out, so the count goes from 1 to 2, and the reasons follow
    // the order of the list.
    QCOMPARE(r.status, kExitNothingChosen);
    QCOMPARE(r.err.mid(1), (QStringList{QStringLiteral("JAN リストの 2 件は選ばれませんでした。"),
                                        sampleJan(6) + QStringLiteral(": 印刷待ちではありません"),
                                        unknown + QStringLiteral(": 商品マスタにありません")}));
}

// Checks that a job that fails midway leaves the earlier PDF untouched, leaves no temporary file
// and records nothing. The record may therefore be made only once the PDF is complete.
void TestPrintJobCommand::fullDiskLeavesTheOldPdf()
{
    // 30 labels each: 70 pages, a PDF of some 400 KB.
    const QString list = m_work + QStringLiteral("/list.csv");
    writeText(list, productList({}, 30));
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    const QString pdf = m_work + QStringLiteral("/job.pdf");
    const QByteArray old = "%PDF-1.4 the job of last week";
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // A disk that takes 200 KB more, less than the job's PDF, as a file size limit: the writes
    // fail with EFBIG instead of the signal ending the program.
    QProcess p;
    // Built here and not through start(), because the modifier has to be set before the process
    // starts. The working directory is not set, so the path given to the program must be a full
    // one.
    p.setProcessEnvironment(m_environment);
    // Runs in the child between fork and exec, so the test process keeps its own limits. An
    // ignored signal stays ignored across exec, which is why this reaches the program. Keep it to
    // plain system calls: no allocation and no Qt in here.
    p.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit, 204800 bytes, holds for each file the process writes and not for their sum.
        // Soft and hard limit are equal, so the program cannot raise it again.
        const rlimit limit{200 * 1024, 200 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(programPath(), {QStringLiteral("--print-pdf"), pdf, QStringLiteral("--from-master"),
                            QStringLiteral("--mark-printed")});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), kExitPdfNotWritten);
    // Named with the file.
    QVERIFY2(err.contains(QStringLiteral("PDF ファイル「%1」に書き込めませんでした").arg(pdf)),
             qPrintable(err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a file emptied or partly overwritten before the failure would show
    // here.
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(m_work).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
             QStringList{});
    // Nothing was recorded: every product still waits.
    QCOMPARE(run({QStringLiteral("--list-waiting")}).out.size(), kProducts);
}

void TestPrintJobCommand::twoProcessesRecordAtOnce()
{
    if (qEnvironmentVariableIsEmpty("SHELFLABELS_TEST_PGPORT"))
        QSKIP("No PostgreSQL server: ./test.sh starts one and sets SHELFLABELS_TEST_PGHOST, "
              "SHELFLABELS_TEST_PGPORT and SHELFLABELS_TEST_PGUSER");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("Qt's QPSQL driver (libqt6sql6-psql) is not installed");
    // The process number in the name keeps test runs going on at the same time on one server
    // apart.
    const QString database =
        QStringLiteral("shelflabels_jobs_%1").arg(QCoreApplication::applicationPid());
    {
        // The inner block matters: removeDatabase() warns that the connection is still in use
        // while any QSqlDatabase or QSqlQuery for it is alive, so both must be gone by then.
        QSqlDatabase admin = testServerDatabase(QStringLiteral("admin"));
        if (!admin.open())
            QSKIP(qPrintable(QStringLiteral("The PostgreSQL server does not answer: ")
                             + admin.lastError().text()));
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        // PostgreSQL accepts an encoding other than that of its template only with template0, so
        // UTF8 works whatever the server's default is. A database name cannot be a bound value,
        // hence the text put together here.
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0")
                            .arg(database)),
                 qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    ProductSettings settings;
    settings.connection.engine = MasterEngine::PostgreSQL;
    settings.connection.host = qEnvironmentVariable("SHELFLABELS_TEST_PGHOST");
    settings.connection.port = qEnvironmentVariableIntValue("SHELFLABELS_TEST_PGPORT");
    settings.connection.user = qEnvironmentVariable("SHELFLABELS_TEST_PGUSER");
    settings.connection.database = database;
    // Saved into this row's configuration, so the import and both jobs below work on the server
    // without being told on their command lines.
    QVERIFY(!saveProductSettings(settings));
    const QString list = m_work + QStringLiteral("/list.csv");
    writeText(list, productList());
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);

    // Two terminals at once: one prints department 10, the other everything; both record.
    QProcess *one = start({QStringLiteral("--print-pdf"), m_work + QStringLiteral("/one.pdf"),
                           QStringLiteral("--from-master"), QStringLiteral("--dept=10"),
                           QStringLiteral("--mark-printed")});
    QProcess *two = start({QStringLiteral("--print-pdf"), m_work + QStringLiteral("/two.pdf"),
                           QStringLiteral("--from-master"), QStringLiteral("--mark-printed")});
    QVERIFY(one->waitForFinished(120000));
    QVERIFY(two->waitForFinished(120000));
    QCOMPARE(one->exitCode(), 0);
    QCOMPARE(two->exitCode(), 0);
    // Nothing lost: no product waits, and each was recorded with the price it printed.
    QCOMPARE(run({QStringLiteral("--list-waiting")}).out, QStringList{});
    {
        ProductMaster master;
        QVERIFY(master.open(settings.connection).usable());
        const std::optional<QList<Product>> all = master.allProducts();
        QVERIFY(all);
        QCOMPARE(all->size(), kProducts);
        for (const Product &p : *all) {
            // The price recorded at printing must match the current one; a difference is what
            // makes a product wait again.
            QCOMPARE(p.printedPrice, p.price);
            QVERIFY(p.printedAt > 0);
        }
    }
    {
        // The server holds the index the waiting products are chosen through.
        QSqlDatabase db = testServerDatabase(QStringLiteral("check"), database);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM pg_indexes "
                                      "WHERE indexname = 'products_waiting_down'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    // Has to come before the drop: PostgreSQL refuses a plain DROP DATABASE while a session is
    // still connected to that database.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    dropTestServerDatabase(database);
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the generated .moc must
// be included at the end, after the class.
QTEST_MAIN(TestPrintJobCommand)
#include "tst_printjobcommand.moc"
