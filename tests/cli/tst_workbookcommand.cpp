// Workbooks from the command line: --sheet with --import-products, the lines and exit statuses
// of a workbook's import, and a locked or damaged one refused whole.

#include "SpreadsheetFixtures.h"
#include "cli/CommandLine.h"
#include "cli/ProductCommandLine.h"
#include "products/ProductMaster.h"
#include "products/ProductSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace shelflabels;

// Needed so that QTest can store the enum in the action column and hand it back through QFETCH.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

struct Run {
    int status = -1;
    QStringList out;
    QStringList err;
};

// Parses and runs an import in the test process, with both streams caught in strings. A line that
// is no import gives -2, which no process can exit with, so it cannot pass for an expected status.
Run run(const QStringList &args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    Run r;
    const CommandLine command = parseCommandLine(args);
    r.status = command.action == CommandLine::Action::ImportProducts
                   ? runImportProducts(command, outStream, errStream)
                   : -2;
    outStream.flush();
    errStream.flush();
    r.out = out.split(u'\n', Qt::SkipEmptyParts);
    r.err = err.split(u'\n', Qt::SkipEmptyParts);
    return r;
}

// Counts through a master of its own, opened after the run and gone on return, so the figure comes
// from what was stored. A master that cannot be opened gives -1, which keeps it apart from an
// empty one with 0.
qint64 productsInMaster()
{
    ProductMaster master;
    if (!master.open(loadProductSettings().connection).usable())
        return -1;
    return master.count();
}

}  // namespace

// The workbooks are made once in initTestCase and shared by the rows, while init gives each row
// new settings and an empty master. Counts can therefore be compared as absolute numbers.
class TestWorkbookCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void parseSheet_data();
    void parseSheet();
    void importsTheSheet_data();
    void importsTheSheet();
    void refusedWhole_data();
    void refusedWhole();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_fixturesDir;
    // An empty folder means that the workbooks could not be made, with the cause in reason. The
    // tests that need them then skip, while parseSheet runs regardless.
    SpreadsheetFixtures m_fixtures;
    int m_case = 0;
};

void TestWorkbookCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = makeSpreadsheetFixtures(m_fixturesDir);
}

void TestWorkbookCommand::init()
{
    // Runs before each data row, so the number, and with it the folder, is new for each of them.
    const QString work = m_dir.filePath(QStringLiteral("case%1").arg(++m_case));
    QVERIFY(QDir().mkpath(work));
    // Qt on Linux takes the user's config and data folders from these variables, which keeps the
    // real settings and master out of the tests.
    qputenv("XDG_CONFIG_HOME", (work + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (work + QStringLiteral("/data")).toUtf8());
}

void TestWorkbookCommand::parseSheet_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("sheet");
    using A = CommandLine::Action;
    // Only a name to parse; no such workbook exists, and parsing must not need one.
    const QString book = QStringLiteral("商品.xlsx");
    QTest::newRow("sheet after") << QStringList{QStringLiteral("--import-products"), book,
                                                QStringLiteral("--sheet"), QStringLiteral("商品")}
                                 << A::ImportProducts << QStringLiteral("商品");
    // The sheet's name contains a space and comes before the import option; it must arrive whole.
    QTest::newRow("sheet with =") << QStringList{QStringLiteral("--sheet=在庫 2"),
                                                 QStringLiteral("--import-products"), book}
                                  << A::ImportProducts << QStringLiteral("在庫 2");
    // Without the option the name stays empty, and the import looks for the products' sheet
    // itself, as importsTheSheet shows.
    QTest::newRow("no sheet") << QStringList{QStringLiteral("--import-products"), book}
                              << A::ImportProducts << QString();
    QTest::newRow("sheet without its name")
        << QStringList{QStringLiteral("--import-products"), book, QStringLiteral("--sheet")}
        << A::Invalid << QString();
    QTest::newRow("sheet alone") << QStringList{QStringLiteral("--sheet"), QStringLiteral("商品")}
                                 << A::Invalid << QString();
}

void TestWorkbookCommand::parseSheet()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, sheet);
    const CommandLine c = parseCommandLine(args);
    QCOMPARE(c.action, action);
    if (action == CommandLine::Action::Invalid) {
        // The problem has to name --sheet, so that a line refused for some other reason does not
        // pass.
        QVERIFY(c.problem.contains(QLatin1String("--sheet")));
        return;
    }
    QCOMPARE(c.productSheet, sheet);
}

// The three formats are held to the same counts and the same message, down to the cell.
void TestWorkbookCommand::importsTheSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "calc.xlsx";
    QTest::newRow("ods") << "calc.ods";
    QTest::newRow("xls") << "calc.xls";
}

void TestWorkbookCommand::importsTheSheet()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    const QString path = m_fixtures.path(file);
    // The notes sheet, asked for by name, names no column the import knows: refused, nothing in.
    const Run notes = run({QStringLiteral("--import-products"), path, QStringLiteral("--sheet"),
                           QStringLiteral("メモ")});
    QCOMPARE(notes.status, kExitBadInput);
    // Also the starting point for the next run: with the master still empty, all four good
    // products count as added.
    QCOMPARE(productsInMaster(), 0);
    // The products' sheet found by its header, the wrong row named by its cell.
    const Run r = run({QStringLiteral("--import-products"), path});
    // A wrong row is skipped and reported but does not change the status, unlike a workbook that
    // is refused.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringList(QStringLiteral("追加 4 件、置き換え 0 件、スキップ 1 件")));
    QCOMPARE(r.err,
             QStringList(QStringLiteral("シート「商品」 A9: JAN のチェックデジットが違います")));
    QCOMPARE(productsInMaster(), 4);
}

void TestWorkbookCommand::refusedWhole_data()
{
    QTest::addColumn<QString>("file");
    // A part of the expected message, enough to tell the three causes apart.
    QTest::addColumn<QString>("because");
    QTest::newRow("locked .xls") << "encrypted.xls"
                                 << "パスワードで保護";
    QTest::newRow("truncated .ods") << "truncated.ods"
                                    << "途中で切れて";
    QTest::newRow("missing sheet") << "calc.xlsx"
                                   << "シート「在庫」がありません";
}

void TestWorkbookCommand::refusedWhole()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    QFETCH(QString, because);
    QStringList args{QStringLiteral("--import-products"), m_fixtures.path(file)};
    // calc.xlsx can be imported as it is, so this row asks for a sheet it does not have. The
    // choice goes by file name: another row with calc.xlsx would get the same arguments.
    if (file == QLatin1String("calc.xlsx"))
        args << QStringLiteral("--sheet") << QStringLiteral("在庫");
    const Run r = run(args);
    QCOMPARE(r.status, kExitBadInput);
    QVERIFY(r.out.isEmpty());
    // One line for the whole workbook, not one for each row, and nothing on the output stream.
    QCOMPARE(r.err.size(), 1);
    QVERIFY2(r.err.first().contains(because), qPrintable(r.err.first()));
    QCOMPARE(productsInMaster(), 0);
}

// A core application is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TestWorkbookCommand)
#include "tst_workbookcommand.moc"
