// Reading workbooks as real spreadsheet programs write them: the same products from openpyxl's
// .xlsx and LibreOffice's .xlsx, .ods and .xls, cell for cell as the shop sees them; locked and
// damaged files refused with one message.

#include "SpreadsheetFixtures.h"
#include "products/Spreadsheet.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace shelflabels;

namespace {

// Rows gathered from one sheet, with the result of readSheet beside them. Without whole, rows that
// arrived before a failure would look like a complete sheet, so it starts false and the tests
// check it before they trust rows.
struct ReadSheet {
    bool whole = false;
    QList<SheetRow> rows;
};

// Gathers the sheet at index, counted from zero in the order of sheetNames(). The callback answers
// true for each row, so only the end of the sheet or a failure ends the reading.
ReadSheet readAll(Workbook &book, int index)
{
    ReadSheet read;
    read.whole = book.readSheet(index, [&read](SheetRow &row) {
        read.rows.append(row);
        return true;
    });
    return read;
}

// The sheet's own row number goes in front, so a row left out shows as a gap: with row 8 empty,
// the texts go from "7:" to "9:". An unwanted trailing empty cell would show as an extra bar at
// the end.
QString rowText(const SheetRow &row)
{
    return QString::number(row.number) + u':' + row.cells.join(u'|');
}

}  // namespace

// Qt Test runs initTestCase() first and then each slot, once per row of the _data slot that shares
// its name. The workbook tests read the files made in initTestCase(), while the number and cell
// name tests need none.
class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exactNumbers_data();
    void exactNumbers();
    void cellNames_data();
    void cellNames();
    void writers_data();
    void writers();
    void stopsWhenTold();
    void refused_data();
    void refused();

private:
    // Holds the fixture files and removes them when the test object goes, so paths from m_fixtures
    // are good only while this object lives.
    QTemporaryDir m_dir;
    SpreadsheetFixtures m_fixtures;
};

// A failure here keeps Qt Test from running the other slots. Fixtures that could not be made are
// no failure: their folder is empty, and the tests that need files skip with the reason.
void TestSpreadsheet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixtures = makeSpreadsheetFixtures(m_dir);
}

// Each row gives a number as the file's XML spells it, the places its decimal point moves to the
// right, and the text expected. An empty text means it is not a number.
void TestSpreadsheet::exactNumbers_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("shown");
    QTest::newRow("JAN as digits") << "4901234567894" << 0 << "4901234567894";
    // The exponent moves the point twelve places through the digits themselves, so 4.901234567894
    // becomes the full 13-digit JAN with nothing rounded.
    QTest::newRow("JAN in E form") << "4.901234567894E+12" << 0 << "4901234567894";
    QTest::newRow("JAN in E form, zeros") << "4.90123456789400e12" << 0 << "4901234567894";
    QTest::newRow("whole as float") << "1980.0" << 0 << "1980";
    QTest::newRow("fraction") << "-0.50" << 0 << "-0.5";
    QTest::newRow("binary noise") << "2138.4000000000001" << 0 << "2138.4";
    // At fifteen significant digits the last 5 is an exact half after an even 0, so it is dropped.
    // Rounding half up would give 0.100000000000001.
    QTest::newRow("rounds half to even") << "0.1000000000000005" << 0 << "0.1";
    // Rounding up runs through every nine and adds a digit in front: seventeen nines become a 1
    // and seventeen zeros.
    QTest::newRow("carry") << "99999999999999999" << 0 << "100000000000000000";
    QTest::newRow("small") << "1E-3" << 0 << "0.001";
    // A percent cell stores the fraction, so 0.08 shifted by two places shows as 8.
    QTest::newRow("percent") << "0.08" << 2 << "8";
    // Zero loses its sign as well as its decimals.
    QTest::newRow("zero") << "-0.0" << 0 << "0";
    // Beyond the range of a double, and 401 digits if written out; the text comes back as it
    // stands.
    QTest::newRow("huge") << "1.5E+400" << 0 << "1.5E+400";
    QTest::newRow("no number") << "1,980" << 0 << "";
    QTest::newRow("no digits") << "-." << 0 << "";
    QTest::newRow("bad exponent") << "1E" << 0 << "";
}

void TestSpreadsheet::exactNumbers()
{
    QFETCH(QString, xml);
    QFETCH(int, shift);
    QFETCH(QString, shown);
    QCOMPARE(exactNumberText(xml, shift), shown);
}

// Columns count from zero but rows from one, so column 1 with row 12 is B12.
void TestSpreadsheet::cellNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << 1 << "A1";
    QTest::newRow("B12") << 1 << 12 << "B12";
    QTest::newRow("last letter") << 25 << 3 << "Z3";
    // The letters have no zero: after Z, column 26 starts again with two letters at AA, not BA.
    QTest::newRow("two letters") << 26 << 4 << "AA4";
    // X, F and D count 24, 6 and 4: 24*676 + 6*26 + 4 = 16384, one more than the zero-based
    // column.
    QTest::newRow("last cell") << 16383 << 1048576 << "XFD1048576";
}

void TestSpreadsheet::cellNames()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, name);
    QCOMPARE(cellName(column, row), name);
}

// Only the formula's price and the percent cell may differ between the writers; writers() expects
// all other cells to be the same in every file.
void TestSpreadsheet::writers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("formulaPrice");
    QTest::addColumn<QString>("percent");
    // openpyxl keeps no value of a formula (Excel and LibreOffice do); FreeXL reads neither a
    // formula's value nor a percent format from a .xls.
    QTest::newRow("openpyxl .xlsx") << "openpyxl.xlsx"
                                    << ""
                                    << "10%";
    QTest::newRow("LibreOffice .xlsx") << "calc.xlsx"
                                       << "1980"
                                       << "10%";
    QTest::newRow("LibreOffice .ods") << "calc.ods"
                                      << "1980"
                                      << "10%";
    QTest::newRow("LibreOffice .xls") << "calc.xls"
                                      << ""
                                      << "0.1";
}

void TestSpreadsheet::writers()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    QFETCH(QString, formulaPrice);
    QFETCH(QString, percent);
    QString problem;
    const std::unique_ptr<Workbook> book = openWorkbook(m_fixtures.path(file), &problem);
    // A failed check returns from the test here, before the null book is used below.
    QVERIFY2(book, qPrintable(problem));
    QCOMPARE(book->sheetNames(), QStringList({QStringLiteral("メモ"), QStringLiteral("商品")}));

    const ReadSheet notes = readAll(*book, 0);
    QVERIFY2(notes.whole, qPrintable(book->problem()));
    QCOMPARE(notes.rows.size(), 2);
    QCOMPARE(rowText(notes.rows.at(1)), QStringLiteral("2:") + percent);

    const ReadSheet products = readAll(*book, 1);
    QVERIFY2(products.whole, qPrintable(book->problem()));
    QStringList rows;
    for (const SheetRow &row : products.rows)
        rows.append(rowText(row));
    // The title above the header, the empty rows left out, the JANs' digits all there, the
    // date as a date, the trailing empty cells of the rows without one left off. openpyxl
    // writes inline strings, LibreOffice shared ones, with the texts that mix Japanese and
    // Latin letters (the title, the names) as rich text, a run per font.
    const QStringList expected = {
        QStringLiteral("1:商品一覧（2027年1月）"),
        QStringLiteral("3:JAN|品名|売価|税区分|税率|販売開始日"),
        QStringLiteral("4:4901234567894|緑茶 500ml|128|外税|8|2027-01-15"),
        QStringLiteral("5:4512345678906|ボールペン 黒|%1|内税|10").arg(formulaPrice),
        QStringLiteral("6:4987654321001|収入印紙 200円|200|非課税|0"),
        QStringLiteral("7:49012347|ガム|1980|内税|8|2027-02-01"),
        QStringLiteral("9:4901234567890|チェックデジット違い|100|外税|10"),
    };
    QCOMPARE(rows, expected);
}

// A callback that answers false ends the reading early, and readSheet still returns true: being
// told to stop is not a failure.
void TestSpreadsheet::stopsWhenTold()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    for (const QString &file :
         {QStringLiteral("calc.xlsx"), QStringLiteral("calc.ods"), QStringLiteral("calc.xls")}) {
        const std::unique_ptr<Workbook> book = openWorkbook(m_fixtures.path(file), nullptr);
        QVERIFY(book);
        QList<int> seen;
        QVERIFY(book->readSheet(1, [&seen](SheetRow &row) {
            seen.append(row.number);
            // The count includes the row just added: 1 after the first row goes on, 2 after the
            // second stops.
            return seen.size() < 2;
        }));
        // Row 2 is empty and never reaches the callback, so the second row seen is number 3.
        QCOMPARE(seen, QList<int>({1, 3}));
    }
}

// The second column is a part of the message that must appear, whether the file is refused on
// opening or only while a sheet is read.
void TestSpreadsheet::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("because");
    QTest::newRow("password .ods") << "encrypted.ods"
                                   << "パスワードで保護";
    QTest::newRow("password .xls") << "encrypted.xls"
                                   << "パスワードで保護";
    QTest::newRow("truncated .xlsx") << "truncated.xlsx"
                                     << "壊れているか、途中で切れて";
    QTest::newRow("truncated .ods") << "truncated.ods"
                                    << "壊れているか、途中で切れて";
    QTest::newRow("truncated .xls") << "truncated.xls"
                                    << "壊れているか、途中で切れて";
    QTest::newRow("a CSV") << "pos.csv"
                           << "表計算のファイルとして読めません";
    QTest::newRow("missing") << "none.xlsx"
                             << "見つかりません";
}

void TestSpreadsheet::refused()
{
    if (m_fixtures.folder.isEmpty())
        QSKIP(qPrintable(m_fixtures.reason));
    QFETCH(QString, file);
    QFETCH(QString, because);
    QString problem;
    std::unique_ptr<Workbook> book = openWorkbook(m_fixtures.path(file), &problem);
    // A file that opens must fail on its sheets, never give rows as if whole.
    for (int i = 0; book && i < book->sheetNames().size(); ++i) {
        // The message has to be taken from the book before reset() destroys it. The null book then
        // ends the loop, as the condition tests it before asking for sheet names.
        if (!readAll(*book, i).whole) {
            problem = book->problem();
            book.reset();
        }
    }
    // Still set only if the file opened and every sheet read whole, which is the failure this test
    // looks for.
    QVERIFY2(!book, qPrintable(file));
    QVERIFY2(problem.contains(because), qPrintable(problem));
    // The message must also name the file, by the same path that was passed in.
    QVERIFY2(problem.contains(m_fixtures.path(file)), qPrintable(problem));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
