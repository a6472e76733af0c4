// Print jobs without a window: the pages a job's copies and start cell give, shelf order, the
// JAN list a scanner types, shelf ranges, the check of every page named by page, the PDF.

#include "SampleJans.h"
#include "catalog/JobOutput.h"
#include "catalog/PrintJob.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "startup/Startup.h"
#include "textio/ShiftJis.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

// Checks how a list of products becomes printed pages, starting from small made-up products whose
// JAN, texts and price all follow from one number. A PrintJob lays the copies out from the start
// cell, and the tests compare its pages, its streamed pages, its page check and its PDF with the
// same arithmetic of 30 cells to a sheet. The text readers for JAN lists, shelf ranges and
// departments are tested apart from any job. The helpers build products and flatten pages; each
// test makes its own job, and the application is set up once before the first.
Product product(int n, const QString &shelf = QString(), int copies = 1)
{
    Product p;
    p.jan = sampleJan(n);
    p.maker = QStringLiteral("メーカー%1").arg(n);
    p.productName = QStringLiteral("商品%1").arg(n);
    p.price = QString::number(100 + n);
    p.shelf = shelf;
    p.copies = copies;
    return p;
}

// Product i gets sampleJan(i) and shelf A-(i + 1). The job sorts by shelf, so rising shelves keep
// the list's order and a test can use the index in the list as the index in the job.
QList<Product> products(const QList<int> &copies)
{
    QList<Product> list;
    for (qsizetype i = 0; i < copies.size(); ++i)
        list.append(product(int(i), QStringLiteral("A-%1").arg(i + 1), copies.at(i)));
    return list;
}

// Every cell of every page, blank ones as an empty JAN.
QStringList cells(const PrintJob &job)
{
    // Pages are joined in order, so a label on the wrong page or in the wrong cell shows up as a
    // difference in one flat list.
    QStringList all;
    for (int k = 0; k < job.pageCount(); ++k) {
        const LabelSheet sheet = job.page(k);
        for (const LabelRecord &r : sheet.records)
            all.append(r.jan);
    }
    return all;
}

}  // namespace

class TestPrintJob : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests; the pattern, preflight and PDF tests run in the
    // application it sets up.
    void initTestCase() { setUpApplication(*qApp); }
    void pages_data();
    void pages();
    void copiesChangedForTheJob();
    void streamedPagesAreThePages();
    void shelfOrder();
    void janList_data();
    void janList();
    void janListFiles();
    void shelfRange_data();
    void shelfRange();
    void departments();
    void everyPageChecked();
    void onePdfOfEveryPage();
};

void TestPrintJob::pages_data()
{
    QTest::addColumn<QList<int>>("copies");
    // The start cell counts from 1; the cells before it on the first page stay blank, for a sheet
    // already partly used.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("pages");
    QTest::newRow("nothing") << QList<int>{} << 1 << 0;
    QTest::newRow("one label") << QList<int>{1} << 1 << 1;
    QTest::newRow("a full sheet") << QList<int>{10, 10, 10} << 1 << 1;
    QTest::newRow("one over a sheet") << QList<int>{10, 10, 11} << 1 << 2;
    // Cells 7 to 30 are 24 places, so 24 labels fill the page exactly and a 25th opens another.
    QTest::newRow("from cell 7, 24 fit") << QList<int>{24} << 7 << 1;
    QTest::newRow("from cell 7, 25 do not") << QList<int>{20, 5} << 7 << 2;
    QTest::newRow("from cell 30") << QList<int>{1, 1} << 30 << 2;
    // 6 blank cells and 76 labels take 82 places, which needs three sheets of 30. The product with
    // 0 copies takes no place between its neighbours.
    QTest::newRow("76 labels from cell 7") << QList<int>{3, 40, 0, 33} << 7 << 3;
    // Without labels there is no page, whatever the start cell is.
    QTest::newRow("only products of no labels") << QList<int>{0, 0} << 5 << 0;
}

void TestPrintJob::pages()
{
    QFETCH(QList<int>, copies);
    QFETCH(int, start);
    QFETCH(int, pages);
    PrintJob job(products(copies), TaxRounding::Down);
    job.setStartCell(start);
    QCOMPARE(job.pageCount(), pages);
    qint64 labels = 0;
    // The expected cells are built independently of the job: the blanks before the start cell,
    // each JAN as often as its copies, then blanks to the end of the last page.
    QStringList expected(start - 1, QString());
    for (qsizetype i = 0; i < copies.size(); ++i) {
        labels += copies.at(i);
        for (int c = 0; c < copies.at(i); ++c)
            expected.append(sampleJan(int(i)));
    }
    QCOMPARE(job.labelCount(), labels);
    // The leading blanks belong to a first page, and an empty job has none.
    if (labels == 0)
        expected.clear();
    while (expected.size() % kLabelCount != 0)
        expected.append(QString());
    QCOMPARE(cells(job), expected);
    // A product of 0 labels is not in the job at all.
    QCOMPARE(job.size(), copies.size() - copies.count(0));
    QCOMPARE(jobSummary(job), QStringLiteral("ラベル %1 枚、%2 ページ").arg(labels).arg(pages));
    // Past the last page: a blank sheet.
    QCOMPARE(job.page(pages).records.at(0), LabelRecord());
}

void TestPrintJob::copiesChangedForTheJob()
{
    PrintJob job(products({2, 2, 2}), TaxRounding::Down);
    // Items are addressed by index from 0. Setting one to 0 copies prints nothing for it but keeps
    // its place, so the third product is still item 2 while printedItems() leaves the second out.
    job.setCopies(1, 0);
    QCOMPARE(job.labelCount(), 4);
    // itemAt takes the page from 0 and the label from 1. Labels 1 and 2 are item 0, so label 3 is
    // now item 2.
    QCOMPARE(job.itemAt(0, 3), 2);
    QCOMPARE(job.printedItems().size(), 2);
    // With cell 1 blank, item 0 fills cells 2 and 3, and item 1 fills cells 4 to 30 with 27 of its
    // 29 labels. The other two open the second page, followed by item 2 in cells 3 and 4.
    job.setCopies(1, 29);
    job.setStartCell(2);
    QCOMPARE(job.pageCount(), 2);
    // -1 marks a blank cell, before the first label as well as after the last.
    QCOMPARE(job.itemAt(0, 1), -1);
    QCOMPARE(job.itemAt(0, 4), 1);
    QCOMPARE(job.itemAt(1, 2), 1);   // the second product's last label
    QCOMPARE(job.itemAt(1, 3), 2);   // and the third's first
    QCOMPARE(job.itemAt(1, 5), -1);  // after the last label
    QCOMPARE(job.page(1).records.at(2).jan, sampleJan(2));
    // A start cell past the sheet is brought back to the last cell, 30.
    job.setStartCell(31);
    QCOMPARE(job.startCell(), 30);
}

void TestPrintJob::streamedPagesAreThePages()
{
    PrintJob job(products({7, 30, 1, 45}), TaxRounding::Down);
    // 11 blank cells and 83 labels make 94 places: three full pages and a fourth with 4 labels.
    job.setStartCell(12);
    JobPages pages(job);
    LabelSheet sheet;
    int k = 0;
    // The same sheet is passed in each time, so next() must also clear the cells it does not fill.
    // On the fourth page labels of the third would otherwise remain and the comparison would fail.
    while (pages.next(sheet)) {
        QCOMPARE(pages.number(), k + 1);
        QCOMPARE(sheet.records, job.page(k).records);
        ++k;
    }
    // Catches a stream that stops early, which the comparisons inside the loop would not notice.
    QCOMPARE(k, job.pageCount());
}

void TestPrintJob::shelfOrder()
{
    // Shelves naturally, then JAN; a product without a shelf after every shelf.
    const QList<Product> given{product(5, QStringLiteral("A-10")), product(4, QString()),
                               product(3, QStringLiteral("A-2")),
                               product(2, QStringLiteral("A-10")),
                               product(1, QStringLiteral("B-1"))};
    // Natural order puts A-2 before A-10, where plain text order would not. The two products on
    // A-10 then go by JAN, 2 before 5.
    const PrintJob job(given, TaxRounding::Down);
    QStringList order;
    for (const JobItem &item : job.items())
        order.append(item.product.jan);
    QCOMPARE(order,
             (QStringList{sampleJan(3), sampleJan(2), sampleJan(5), sampleJan(1), sampleJan(4)}));
    // The label's price is the one it will print: from the tax-exclusive price when known.
    Product net = product(9);
    // 198 * 1.10 = 217.8, which rounds half up to 218. The price text is cleared so that the
    // label's price can come from the net price alone.
    net.price.clear();
    net.netPrice = 198;
    net.taxRate = 10;
    QCOMPARE(PrintJob({net}, TaxRounding::HalfUp).items().at(0).label.price, QStringLiteral("218"));
}

void TestPrintJob::janList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("jans");
    QTest::addColumn<QStringList>("problems");
    const QString a = sampleJan(1);
    const QString b = sampleJan(2);
    QTest::newRow("scanned, Enter after each")
        << a + u'\n' + b + u'\n' << QStringList{a, b} << QStringList{};
    QTest::newRow("pasted with CR LF and blank lines")
        << QStringLiteral("\r\n%1\r\n\r\n  %2  \r\n").arg(a, b) << QStringList{a, b}
        << QStringList{};
    // A repeated JAN is dropped without a problem and keeps its first place.
    QTest::newRow("a JAN twice, once")
        << a + u'\n' + b + u'\n' + a << QStringList{a, b} << QStringList{};
    QTest::newRow("full-width digits")
        << QStringLiteral("４９０１２３４５６７８９４")
        << QStringList{QStringLiteral("4901234567894")} << QStringList{};
    QTest::newRow("EAN-8") << QStringLiteral("49123456") << QStringList{QStringLiteral("49123456")}
                           << QStringList{};
    QTest::newRow("bad lines named by number")
        << a + QStringLiteral("\n\n4901234567890\nabc\n12345\n") + b << QStringList{a, b}
        << QStringList{
               QStringLiteral("3 行目: 「4901234567890」: JAN のチェックデジットが違います"),
               QStringLiteral("4 行目: 「abc」: JAN に数字以外の文字があります"),
               QStringLiteral("5 行目: 「12345」: JAN が 8 桁でも 13 桁でもありません")};
}

void TestPrintJob::janList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, jans);
    QFETCH(QStringList, problems);
    const JanList list = readJanList(text);
    QCOMPARE(list.jans, jans);
    QCOMPARE(list.problems, problems);
    QCOMPARE(list.ok(), problems.isEmpty());
}

void TestPrintJob::janListFiles()
{
    // UTF-8 with a byte-order mark as spreadsheets save it, and Shift-JIS full-width digits.
    const JanList utf8 = readJanListBytes("\xEF\xBB\xBF" + sampleJan(1).toLatin1() + "\r\n");
    // The mark must be gone before the line is checked, or it would count as a character that is
    // no digit.
    QCOMPARE(utf8.jans, QStringList{sampleJan(1)});
    QVERIFY(utf8.ok());
    // In Shift-JIS these digits are two-byte characters that are not valid UTF-8, so the reader
    // has to tell the encodings apart from the bytes.
    const JanList shiftJis =
        readJanListBytes(*encodeShiftJis(QStringLiteral("４９１２３４５６\r\n")));
    QCOMPARE(shiftJis.jans, QStringList{QStringLiteral("49123456")});
}

void TestPrintJob::shelfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("plain") << QStringLiteral("3-12") << true << QStringLiteral("3")
                           << QStringLiteral("12");
    // Of the three hyphens the middle one divides the range, as it leaves two shelves of the same
    // form, A-1 and A-20.
    QTest::newRow("hyphenated shelves")
        << QStringLiteral("A-1-A-20") << true << QStringLiteral("A-1") << QStringLiteral("A-20");
    // A wave dash cannot be part of these shelf names, so the two ends may have different numbers
    // of hyphens.
    QTest::newRow("wave dash") << QStringLiteral("A-1〜B-2-3") << true << QStringLiteral("A-1")
                               << QStringLiteral("B-2-3");
    // An empty end means the range is open on that side; it is still readable.
    QTest::newRow("open end") << QStringLiteral("B-") << true << QStringLiteral("B") << QString();
    QTest::newRow("open start") << QStringLiteral("..C-9") << true << QString()
                                << QStringLiteral("C-9");
    // A to 1-2 and A-1 to 2 are equally possible, so the text is refused rather than guessed at.
    QTest::newRow("which hyphen") << QStringLiteral("A-1-2") << false << QString() << QString();
    QTest::newRow("no range") << QStringLiteral("A1") << false << QString() << QString();
}

void TestPrintJob::shelfRange()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QString, from);
    QFETCH(QString, to);
    const auto range = readShelfRange(text);
    QCOMPARE(range.has_value(), readable);
    if (range) {
        QCOMPARE(range->first, from);
        QCOMPARE(range->second, to);
    }
}

void TestPrintJob::departments()
{
    // ASCII, Japanese and full-width commas and plain spaces all separate, also in a row, and
    // leave no empty entries.
    QCOMPARE(readDepartments(QStringLiteral(" 12, 15、15，7 8 ")),
             (QStringList{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("7"),
                          QStringLiteral("8")}));
    QVERIFY(readDepartments(QStringLiteral(" , ")).isEmpty());
}

void TestPrintJob::everyPageChecked()
{
    // The 72nd label (page 3, label 12) has texts but no product name: it would print nothing.
    QList<Product> list = products({71, 1, 2});
    // 71 copies come first, so this single copy is label 72: two pages of 30 and then label 12.
    list[1].productName.clear();
    PrintJob job(list, TaxRounding::Down);
    LayoutPattern pattern;
    SheetGeometry geometry;
    restoreDefaultPattern(pattern, geometry);
    const PreflightReport report = preflightJob(job, pattern, geometry, PreflightOptions{600});
    QVERIFY2(report.problems.size() == 1, qPrintable(report.lines().mid(0, 5).join(u'\n')));
    // Page and label in a problem count from 1, unlike the page index of job.page().
    QCOMPARE(report.problems.at(0).page, 3);
    QCOMPARE(report.problems.at(0).label, 12);
    QVERIFY2(report.lines().at(0).startsWith(QStringLiteral("3 枚目 ラベル12: ")),
             qPrintable(report.lines().at(0)));
    int checked = 0;
    // The callback gets the number of pages done and stops the check by returning false. It does
    // so at 2, so the third page is not reported.
    preflightJob(job, pattern, geometry, PreflightOptions{600}, {}, [&](int done) {
        checked = done;
        return done < 2;
    });
    QCOMPARE(checked, 2);
}

void TestPrintJob::onePdfOfEveryPage()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("job.pdf"));
    PrintJob job(products({40, 25}), TaxRounding::Down);
    job.setStartCell(7);
    LayoutPattern pattern;
    SheetGeometry geometry;
    loadPatternAsAtStart(pattern, geometry);
    {
        // draw and commit give back something that tests false on success. The scope ends the
        // writer before the file is read below.
        JobPdfFile pdf(target);
        QList<int> drawn;
        QVERIFY(!pdf.draw(job, pattern, geometry, 300, printerOptions(), {},
                          [&](int k) { drawn.append(k); }));
        // 6 blank cells and 65 labels fill 71 places, so three pages, reported by index from 0.
        QCOMPARE(drawn, (QList<int>{0, 1, 2}));
        QVERIFY(!QFile::exists(target));  // drawn, not yet in its place
        QVERIFY(!pdf.commit());
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(isCompletePdf(bytes));
    // The character after the word is part of each search, so that the page tree's "/Type /Pages"
    // is not counted as a page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r")
                 + bytes.count("/Type /Page "),
             3);
    // Drawn but never committed: the PDF before stays whole.
    {
        JobPdfFile again(target);
        QVERIFY(!again.draw(PrintJob(products({1}), TaxRounding::Down), pattern, geometry, 300));
    }
    // Opened anew so that the bytes come from whatever now stands at the path, not from the handle
    // of the first file.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // Hidden files are listed too, so a temporary file left by the uncommitted PDF would be found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("job.pdf")});
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
