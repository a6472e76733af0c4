// Products without the window: the import command line, its exit statuses and lines, and the
// sheets it writes from a list, which must open as any label data file does.

#include "SampleJans.h"
#include "catalog/ProductSheets.h"
#include "cli/CommandLine.h"
#include "cli/ProductCommandLine.h"
#include "files/LabelFile.h"
#include "pattern/PatternFile.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"
#include "startup/Startup.h"
#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelflabels;

// QTest keeps table values as variants, so the enum has to be a known meta type before addColumn
// and QFETCH can carry it between parse_data and parse.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// What one command line left behind: the exit status and the lines of both streams. The -1 is only
// a start value, since run sets status on every path.
struct Run {
    int status = -1;
    QStringList out;
    QStringList err;
};

// Runs a command line inside the test process. The parser picks the action, the matching function
// writes to two strings instead of the terminal, and its return value stands for the exit status
// of the program.
Run run(const QStringList &args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    Run r;
    const CommandLine command = parseCommandLine(args);
    // A line that parses to some other action, Invalid included, gives -2. No exit status of a
    // process can be negative, so a test that expected an import or a rate change fails here
    // instead of matching by chance.
    r.status = command.action == CommandLine::Action::ImportProducts
                   ? runImportProducts(command, outStream, errStream)
               : command.action == CommandLine::Action::ChangeTaxRate
                   ? runChangeTaxRate(command, outStream, errStream)
                   : -2;
    // Flushed before the strings are split, so the lines do not depend on what a stream may still
    // hold back.
    outStream.flush();
    errStream.flush();
    // The newline after the last line would leave an empty part at the end. Dropping empty parts
    // makes size() the number of lines with text, but it also means that blank lines in the output
    // go unnoticed by these tests.
    r.out = out.split(u'\n', Qt::SkipEmptyParts);
    r.err = err.split(u'\n', Qt::SkipEmptyParts);
    return r;
}

// Replaces whatever the file held, as WriteOnly truncates. A failing QVERIFY in a helper records
// the failure and leaves only the helper; the calling test goes on.
void writeShiftJis(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The encoder's result is dereferenced as it comes, so the text must consist of characters
    // that Shift_JIS can hold.
    file.write(*encodeShiftJis(text));
}

// A register export: tax-exclusive prices and rates, one line with a wrong check digit.
QString registerList(int products)
{
    QString text = QStringLiteral("JANコード,メーカー,商品名,規格,本体価格,税率\r\n");
    for (int i = 0; i < products; ++i) {
        // The second arg fills both %2 places, the maker and the product name. The name is in
        // quotes because it contains a comma, which must survive as part of the field rather than
        // split it.
        text += QStringLiteral("%1,メーカー%2,\"商品%2, 徳用\",500ml,198,10\r\n")
                    .arg(sampleJan(i))
                    .arg(i);
        if (i == 10)
            text += QStringLiteral("4901234567890,誤り,誤り,,100,8\r\n");
    }
    return text;
}

}  // namespace

// QTest runs the slots in this order, with a _data slot feeding rows to the test of the same name.
// init runs before each row and not just once for a test, so rows share no folder, settings or
// master.
class TestProductCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void importsAndMakesSheets();
    void unreadableListsExitTwo_data();
    void unreadableListsExitTwo();
    void rememberedMappingIsUsed();
    void neverOverwritesAForeignFile();
    void masterSwitchedOff();
    void sheetHelpers();
    void runningOutOfMemoryIsAMessage();
    void changesTaxRate_data();
    void changesTaxRate();

private:
    // Parent of all the case folders. It is deleted with the test object, after the last case.
    QTemporaryDir m_dir;
    // Folder of the running case, set anew by init. The tests put their lists, sheets and messages
    // here.
    QString m_work;
    int m_case = 0;
};

void TestProductCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The application object exists by now: the main function made by QTEST_MAIN creates it before
    // it runs the tests.
    setUpApplication(*qApp);
}

void TestProductCommands::init()
{
    // Each case on a master and settings of its own.
    m_work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    // When this fails, QTest leaves out the test function, so no case runs with a folder that is
    // missing.
    QVERIFY(QDir().mkpath(m_work));
    // On Linux, Qt looks up the user's config and data folders through these two variables.
    // Pointing them into the case folder keeps the tests away from the real settings and products
    // of whoever runs them.
    qputenv("XDG_CONFIG_HOME", (m_work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_work + QStringLiteral("/data")).toUtf8());
}

void TestProductCommands::parse_data()
{
    // The list and dir columns count only for rows that parse. Rows expected to be Invalid leave
    // them empty, and parse returns before comparing them.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("dir");
    using A = CommandLine::Action;
    // A bare name that no row creates as a file, so parsing has to succeed without looking for the
    // list on disk.
    const QString l = QStringLiteral("list.csv");
    const QString d = QStringLiteral("out");
    QTest::newRow("list") << QStringList{QStringLiteral("--import-products"), l}
                          << A::ImportProducts << l << QString();
    QTest::newRow("list and sheets")
        << QStringList{QStringLiteral("--import-products"), l, QStringLiteral("--make-sheets"), d}
        << A::ImportProducts << l << d;
    // Both spellings of an option's value and either order of the options must give the same
    // result as the row above.
    QTest::newRow("with =") << QStringList{QStringLiteral("--make-sheets=out"),
                                           QStringLiteral("--import-products=list.csv")}
                            << A::ImportProducts << l << d;
    QTest::newRow("no list name") << QStringList{QStringLiteral("--import-products")} << A::Invalid
                                  << QString() << QString();
    // Sheets are made from the products of a list, so asking for them without an import is
    // refused.
    QTest::newRow("sheets alone") << QStringList{QStringLiteral("--make-sheets"), d} << A::Invalid
                                  << QString() << QString();
    QTest::newRow("with a PDF export")
        << QStringList{QStringLiteral("--import-products"), l, QStringLiteral("--print-pdf"),
                       QStringLiteral("a.pdf")}
        << A::Invalid << QString() << QString();
    // A name without an option is a label file to work on, which an import does not combine with.
    QTest::newRow("with a label file")
        << QStringList{QStringLiteral("--import-products"), l, QStringLiteral("sheet.csv")}
        << A::Invalid << QString() << QString();
}

void TestProductCommands::parse()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, list);
    QFETCH(QString, dir);
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(c.action, action);
    // For a refused line it is enough that a problem is stated; its wording is left open here.
    if (action == CommandLine::Action::Invalid) {
        QVERIFY(!c.problem.isEmpty());
        return;
    }
    QCOMPARE(c.productList, list);
    QCOMPARE(c.sheetsDir, dir);
}

void TestProductCommands::importsAndMakesSheets()
{
    const QString list = m_work + QStringLiteral("/list.csv");
    // A sheet has 30 labels, so 35 products need two sheets: 30 on the first and 5 on the second.
    // The wrong line takes up no label.
    writeShiftJis(list, registerList(35));
    const QString out = m_work + QStringLiteral("/sheets");
    const Run r =
        run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QStringList{QStringLiteral("13 行目: JAN のチェックデジットが違います")});
    QCOMPARE(r.out.first(), QStringLiteral("追加 35 件、置き換え 0 件、スキップ 1 件"));
    QCOMPARE(r.out.size(), 3);  // the summary and the two sheets
    // The sheets take their names from the list, with a number from 1 upwards. entryList sorts by
    // name, so the order compared is fixed.
    QCOMPARE(QDir(out).entryList(QDir::Files),
             (QStringList{QStringLiteral("list-1.csv"), QStringLiteral("list-2.csv")}));

    // Both are label data files: the second holds labels 1 to 5, with the tax-inclusive price.
    LayoutPattern pattern;
    SheetGeometry geometry;
    loadPatternAsAtStart(pattern, geometry);
    const LabelFileContents first = readLabelFile(out + QStringLiteral("/list-1.csv"), pattern);
    QCOMPARE(first.status, LabelFileStatus::Complete);
    // Records count from 0 and labels from 1: record 29 is label 30, the last on the sheet. The
    // next product, number 30, must then be the first record of the second file, with none lost or
    // doubled at the break.
    QCOMPARE(first.records.at(29).jan, sampleJan(29));
    const LabelFileContents second = readLabelFile(out + QStringLiteral("/list-2.csv"), pattern);
    QCOMPARE(second.status, LabelFileStatus::Complete);
    QCOMPARE(second.records.at(0).jan, sampleJan(30));
    QCOMPARE(second.records.at(4).productName, QStringLiteral("商品34, 徳用"));
    // 198 yen plus 10 percent is 217.8, which is rounded down to 217.
    QCOMPARE(second.records.at(4).price, QStringLiteral("217"));
    // Products 30 to 34 fill records 0 to 4; the label after them must be blank, not a leftover of
    // the first sheet.
    QCOMPARE(second.records.at(5), LabelRecord());

    // The master holds them now; the same list again changes nothing and says so.
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    QCOMPARE(master.count(), 35);
    // Closed first, as the next run opens the same master through a connection of its own.
    master.close();
    // Products equal to the stored ones count neither as added nor as replaced. The wrong line is
    // still counted as skipped, and the status stays 0.
    const Run again = run({QStringLiteral("--import-products"), list});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QStringList{QStringLiteral("追加 0 件、置き換え 0 件、スキップ 1 件")});
}

void TestProductCommands::unreadableListsExitTwo_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("no lines") << QByteArray("\r\n\r\n");
    // The JAN is a valid one, so only the header can be the reason for refusing.
    // rememberedMappingIsUsed imports the same text once a mapping for this header is known.
    QTest::newRow("unknown columns") << QByteArray("code,title\r\n4901234567894,tea\r\n");
}

// Sheets are asked for as well, so that the test can show a refused list leaving no trace: one
// line of error, no output, no sheets folder and no master file.
void TestProductCommands::unreadableListsExitTwo()
{
    QFETCH(QByteArray, bytes);
    const QString list = m_work + QStringLiteral("/list.csv");
    // Empty bytes stand for a missing list, so nothing is written and the path leads nowhere.
    if (!bytes.isEmpty()) {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString out = m_work + QStringLiteral("/sheets");
    const Run r =
        run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err.size(), 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(defaultMasterPath()));
}

void TestProductCommands::rememberedMappingIsUsed()
{
    const QString list = m_work + QStringLiteral("/list.csv");
    writeShiftJis(list, QStringLiteral("code,title\r\n4901234567894,tea\r\n"));
    ColumnMapping mapping;
    // Columns count from 0: code is the first and title the second.
    mapping[ProductColumn::Jan] = 0;
    mapping[ProductColumn::ProductName] = 1;
    // The mapping is filed under a key made from the header's names, so these must match the
    // header of the list above. It lands in this case's own settings and cannot help the
    // unknown-columns row of the other test.
    rememberMapping(headerKey({QStringLiteral("code"), QStringLiteral("title")}), mapping);
    const Run r = run({QStringLiteral("--import-products"), list});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringList{QStringLiteral("追加 1 件、置き換え 0 件、スキップ 0 件")});
}

void TestProductCommands::neverOverwritesAForeignFile()
{
    // Where the second sheet would go lies a file of another program.
    const QString out = m_work + QStringLiteral("/sheets");
    QVERIFY(QDir().mkpath(out));
    const QString list = m_work + QStringLiteral("/list.csv");
    // 40 products make two sheets, of 30 and 10 labels, so the second one would land on
    // list-2.csv.
    writeShiftJis(list, registerList(40));
    const QString foreign = out + QStringLiteral("/list-2.csv");
    // The foreign file is itself a CSV, a short register export. Its ending alone must not make it
    // pass for a label data file.
    writeShiftJis(foreign, registerList(1));
    // If the file cannot be read, this gives empty bytes, and the comparison after the run then
    // fails, because the file does have content.
    const QByteArray before = [&] {
        QFile f(foreign);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Run r =
        run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out});
    QCOMPARE(r.status, kExitProductsNotStored);
    // Only the last line is looked at, since the list's wrong check digit is reported as an error
    // line too.
    QVERIFY(r.err.last().contains(QStringLiteral("上書きしません")));
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // list-1.csv was free to be written and still must not be there: one blocked sheet holds back
    // the whole set.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("list-2.csv")});
    // A sheet this program wrote earlier is a label data file, and may be replaced.
    QVERIFY(QFile::remove(foreign));
    // The first run finds the folder empty and writes both sheets. The second finds those two
    // files in its way and has to replace them.
    QCOMPARE(run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out})
                 .status,
             0);
    QCOMPARE(run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out})
                 .status,
             0);
}

void TestProductCommands::masterSwitchedOff()
{
    ProductSettings settings;
    settings.enabled = false;
    // A true result here would mean that saving failed, hence the negation.
    QVERIFY(!saveProductSettings(settings));
    const QString list = m_work + QStringLiteral("/list.csv");
    writeShiftJis(list, registerList(3));
    const QString out = m_work + QStringLiteral("/sheets");
    const Run r =
        run({QStringLiteral("--import-products"), list, QStringLiteral("--make-sheets"), out});
    // The status tells that the products were not stored, even though the sheets were written as
    // asked.
    QCOMPARE(r.status, kExitProductsNotStored);
    QVERIFY(!QFileInfo::exists(defaultMasterPath()));                 // not even created
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/list-1.csv")));  // sheets need no master
}

void TestProductCommands::runningOutOfMemoryIsAMessage()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer ends a process whose allocation fails instead of letting it throw, and
    // its shadow memory makes an address-space limit meaningless.
    QSKIP("under AddressSanitizer a failed allocation aborts the process by design");
#endif
    // A list whose products for the sheets cannot all be held: a child of its own with little
    // more address space than it has, so the shortage is real and ends only the child.
    const QString list = m_work + QStringLiteral("/big.csv");
    // The list is written before the fork, so making it is not subject to the child's limit.
    writeShiftJis(list, registerList(300'000));
    const QString errors = m_work + QStringLiteral("/errors.txt");
    // The child starts as a copy of the whole test process. It must leave through _exit on every
    // path: a normal return would go on running the remaining tests and delete the temporary
    // folder that the parent still uses.
    const pid_t pid = ::fork();
    if (pid == 0) {
        long pages = 0;
        // The first number in statm is the size of the process's address space in pages. If it
        // cannot be read, pages stays 0 and the child gives up below.
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        // RLIMIT_AS counts everything already mapped, so the limit is the present size plus 48
        // MiB. With 100000 pages of 4096 bytes that is 409600000 + 50331648 = 459931648 bytes.
        limit.rlim_cur = limit.rlim_max =
            rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (48u << 20);
        // 100 and 101 tell a failed preparation from a result of the import; the parent's
        // comparison of the status then shows which it was.
        if (pages <= 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(100);
        // The messages go through a file because the child's memory, strings included, is not
        // visible to the parent.
        QFile file(errors);
        if (!file.open(QIODevice::WriteOnly))
            ::_exit(101);
        QString out;
        QTextStream outStream(&out);
        QTextStream errStream(&file);
        const CommandLine command =
            parseCommandLine({QStringLiteral("--import-products"), list,
                              QStringLiteral("--make-sheets"), m_work + QStringLiteral("/sheets")});
        const int status = runImportProducts(command, outStream, errStream);
        // _exit runs no destructors, so text still buffered in the stream or the file would be
        // lost without these two calls.
        errStream.flush();
        file.close();
        ::_exit(status);
    }
    int status = -1;
    QVERIFY(::waitpid(pid, &status, 0) == pid);
    // An uncaught std::bad_alloc would end the child by SIGABRT. Only a normal exit shows that the
    // shortage was caught and reported.
    QVERIFY2(WIFEXITED(status), "ended by a signal: an abort, not a message");
    QCOMPARE(WEXITSTATUS(status), kExitProductsNotStored);
    QFile file(errors);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Either message will do, as it is not fixed in advance at which point of the import the
    // memory runs out.
    QVERIFY2(text.contains(QStringLiteral("メモリが足りない"))
                 || text.contains(QStringLiteral("商品マスタに書き込めませんでした")),
             qPrintable(text));
    // Nothing of it reached the master.
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    QCOMPARE(master.count(), 0);
}

void TestProductCommands::changesTaxRate_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // or the problem's start, for status 2
    const QString change = QStringLiteral("--change-tax-rate");
    // The rates are given as old:new. Of the three products that changesTaxRate imports, two are
    // at 8 percent and one at 10, so two are changed.
    QTest::newRow("every department") << QStringList{change, QStringLiteral("8:0")} << 0
                                      << QStringLiteral("税率 8% の商品 2 件を 0% にしました。");
    // Department 2 holds one product at 8 percent and one already at 10. Only the first is changed
    // and counted.
    QTest::newRow("one department")
        << QStringList{change, QStringLiteral("8:10"), QStringLiteral("--dept"),
                       QStringLiteral("2")}
        << 0 << QStringLiteral("部門 2 の税率 8% の商品 1 件を 10% にしました。");
    QTest::newRow("full width and a percent sign")
        << QStringList{QStringLiteral("--change-tax-rate=８％:0")} << 0
        << QStringLiteral("税率 8% の商品 2 件を 0% にしました。");
    QTest::newRow("a rate out of range") << QStringList{change, QStringLiteral("8:101")} << 2
                                         << QStringLiteral("--change-tax-rate の後には");
    QTest::newRow("one rate only") << QStringList{change, QStringLiteral("8")} << 2
                                   << QStringLiteral("--change-tax-rate の後には");
    QTest::newRow("dept alone is a job's")
        << QStringList{QStringLiteral("--dept"), QStringLiteral("2")} << 2 << QStringLiteral("--");
}

void TestProductCommands::changesTaxRate()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    const CommandLine parsed = parseCommandLine(args);
    // These lines are refused by the parser, so the test ends before any list or master is made.
    if (status == 2) {
        QCOMPARE(parsed.action, CommandLine::Action::Invalid);
        QVERIFY2(parsed.problem.startsWith(out), qPrintable(parsed.problem));
        return;
    }
    const QString list = m_work + QStringLiteral("/rates.csv");
    writeShiftJis(list, QStringLiteral("JAN,品名,本体価格,税率,部門\r\n"
                                       "4901234567894,茶,100,8,1\r\n"
                                       "4900000000016,パン,200,8,2\r\n"
                                       "4900000000023,酒,1000,10,2\r\n"));
    // The change works on stored products, so the master has to be filled first.
    QCOMPARE(run({QStringLiteral("--import-products"), list}).status, 0);
    const Run r = run(args);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, QStringList{out});
    ProductMaster master;
    QVERIFY(master.open(loadProductSettings().connection).usable());
    // This product is at 10 percent, and the rows that get here all change 8. It must keep its
    // rate, also when its department is the one named.
    QCOMPARE(master.find(QStringLiteral("4900000000023"))->taxRate, std::optional<int>(10));
    QCOMPARE(master.waitingProducts(TaxRounding::Down)->size(), 3);  // none printed yet
}

void TestProductCommands::sheetHelpers()
{
    // The number goes before the ending. A name without an ending gets .csv, and with several dots
    // only the last part counts as the ending.
    QCOMPARE(furtherSheetPath(QStringLiteral("/a/棚.csv"), 2), QStringLiteral("/a/棚-2.csv"));
    QCOMPARE(furtherSheetPath(QStringLiteral("/a/棚"), 3), QStringLiteral("/a/棚-3.csv"));
    QCOMPARE(furtherSheetPath(QStringLiteral("/a/b.v1.txt"), 2), QStringLiteral("/a/b.v1-2.txt"));

    LabelSheet sheet;
    record(sheet, 1).productName = QStringLiteral("手で入力");
    QList<Product> products;
    for (int i = 0; i < 5; ++i) {
        Product p;
        p.jan = sampleJan(i);
        p.productName = QStringLiteral("p%1").arg(i);
        p.netPrice = 100;
        p.taxRate = 8;
        products.append(p);
    }
    // Labels 28, 29 and 30 are all that is left from the starting label on, so three of the five
    // products fit. The return value is that number, which tells the caller where the next sheet
    // has to go on.
    QCOMPARE(fillSheetFrom(sheet, 28, products, TaxRounding::Down), 3);
    QCOMPARE(record(sheet, 1).productName, QStringLiteral("手で入力"));
    QCOMPARE(record(sheet, 28).productName, QStringLiteral("p0"));
    // 100 yen plus 8 percent is 108: the label gets the price with tax.
    QCOMPARE(record(sheet, 30).price, QStringLiteral("108"));
    record(sheet, 2).jan = QStringLiteral("4901234567890");  // wrong check digit: not stored
    const QList<Product> stored = productsOnSheet(sheet);
    // Label 1 has a name but no JAN, and label 2 has a wrong one. That leaves the products on
    // labels 28 to 30.
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.first().jan, sampleJan(0));
    // The label carries only the price with tax, and no net price is worked back from it.
    QVERIFY(!stored.first().netPrice);
}

// Creates the application that initTestCase passes on. The moc output is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestProductCommands)
#include "tst_productcommands.moc"
