// Reading product lists: encodings, separators, quoting, header names, and every line checked
// and reported by its line number.

#include "products/ProductList.h"
#include "products/TaxPrice.h"
#include "textio/ShiftJis.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelflabels;

namespace {

// Feeds small product lists, built in memory or in temporary files, to the reading code and
// compares the products, texts and problem messages that come out. In most tests bytes go through
// parseProductList, which settles encoding and separator and may recognise the header, and then
// with that column mapping through checkProductList, which yields products and problems. Other
// tests enter further down, at recogniseHeader, checkRow or CsvRowSource, to reach one stage
// alone. The tests share no state but this header and two helpers, so each can be run alone.
const QString kHeader = QStringLiteral("JAN,メーカー,品名,規格,売価");

QByteArray utf8(const QString &text) { return text.toUtf8(); }

// Runs both stages with the mapping the header gave. A list that is unreadable or not recognised
// gives an empty result, without problems or products, so a test expecting no problems must also
// count the products, or it would pass on a list that was never checked.
ProductListCheck readAndCheck(const QByteArray &bytes)
{
    const ProductListFile list = parseProductList(bytes);
    if (!list.readable || !list.recognised)
        return {};
    return checkProductList(list, *list.recognised);
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared. A slot whose name ends in _data
// is not a test itself: it fills the rows with which the slot of the same name is then run, once
// for each row.
class TestProductList : public QObject {
    Q_OBJECT
private slots:
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();
    void quotedFields();
    void headerNames_data();
    void headerNames();
    void unrecognisedHeaderNeedsMapping();
    void lineProblems_data();
    void lineProblems();
    void taxColumns();
    void unreadableFiles();
    void mappingText();
    void rowsAsShopsWriteThem_data();
    void rowsAsShopsWriteThem();
    void shelvesSalesAndCopies();
    void problemsNameTheCell();
    void streamsAcrossReads_data();
    void streamsAcrossReads();
    void uniqueByJanKeepsPlaceAndLastTexts();
};

void TestProductList::encodingsAndSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    // The price holds a comma and is not quoted here, so the row has three fields only if the tab
    // is taken as the separator; with the comma it would split into 1 and 980.
    const QString tsv =
        QStringLiteral("JANコード\t商品名\t売価\r\n4901234567894\tお〜いお茶\t1,980\r\n");
    // The same content with the comma as separator, where the price must be quoted to stay one
    // field.
    const QString csv =
        QStringLiteral("JANコード,商品名,売価\r\n4901234567894,お〜いお茶,\"1,980\"\r\n");
    // The encoder writes no byte order mark unless asked to, so the UTF-16 row below puts FF FE in
    // front by hand.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("Shift-JIS, comma") << *encodeShiftJis(csv) << int(ListEncoding::ShiftJis);
    QTest::newRow("Shift-JIS, tab") << *encodeShiftJis(tsv) << int(ListEncoding::ShiftJis);
    QTest::newRow("UTF-8, comma") << utf8(csv) << int(ListEncoding::Utf8);
    QTest::newRow("UTF-8 with BOM, tab")
        << QByteArray("\xEF\xBB\xBF") + utf8(tsv) << int(ListEncoding::Utf8WithBom);
    QTest::newRow("UTF-16, tab") << QByteArray("\xFF\xFE") + QByteArray(utf16.encode(tsv))
                                 << int(ListEncoding::Utf16);
}

// Each row holds the same single product, so whatever the encoding and separator, the same values
// must come out. The encoding is compared as an int because that is how the data column stores it.
void TestProductList::encodingsAndSeparators()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    const ProductListFile list = parseProductList(bytes);
    QVERIFY(list.readable);
    QCOMPARE(int(list.encoding), encoding);
    // Checked before the mapping is dereferenced in the next statement; QVERIFY leaves the test
    // when it fails.
    QVERIFY(list.recognised);
    const ProductListCheck check = checkProductList(list, *list.recognised);
    QCOMPARE(check.problems, QStringList());
    QCOMPARE(check.products.size(), 1);
    const Product &p = check.products.first();
    QCOMPARE(p.jan, QStringLiteral("4901234567894"));
    // The wave dash comes back as CP932's own tilde from Shift-JIS, as typed from UTF-8.
    QVERIFY(p.productName == QStringLiteral("お〜いお茶")
            || p.productName == QStringLiteral("お～いお茶"));
    // The price stays the text of the list, its thousands comma included, and is not turned into a
    // number here.
    QCOMPARE(p.price, QStringLiteral("1,980"));
}

void TestProductList::quotedFields()
{
    // A quoted name holding the separator, a doubled quote and a line end; the line numbers
    // of later rows count the physical lines.
    const QString text =
        kHeader
        + QStringLiteral("\r\n4901234567894,\"伊藤園, 本社\",\"お茶 \"\"濃い\"\"\",500ml,150\r\n"
                         "4900000000016,ABC,\"二行の\r\n品名\",,98\r\n"
                         "4900000000010,ABC,品名,,98\r\n");
    const ProductListCheck check = readAndCheck(utf8(text));
    QCOMPARE(check.products.size(), 2);
    QCOMPARE(check.products.at(0).maker, QStringLiteral("伊藤園, 本社"));
    QCOMPARE(check.products.at(0).productName, QStringLiteral("お茶 \"濃い\""));
    // A label holds one line: the line break of a quoted name becomes a space.
    QCOMPARE(check.products.at(1).productName, QStringLiteral("二行の 品名"));
    QCOMPARE(check.problems,
             QStringList{QStringLiteral("5 行目: JAN のチェックデジットが違います")});

    const ProductListCheck open =
        readAndCheck(utf8(kHeader + QStringLiteral("\n4901234567894,A,\"B,,1\n")));
    QCOMPARE(open.problems, QStringList{QStringLiteral("2 行目: 引用符 (\") が閉じていません")});
}

// The position in the expected list is the product column, the number there the field of the
// header it is read from. In the second row, {1, -1, 0, ...} means that the JAN comes from field
// 1, no maker is given and the name comes from field 0.
void TestProductList::headerNames_data()
{
    QTest::addColumn<QString>("header");
    // JAN, maker, name, spec, price, net, rate, with tax, tax kind, department, shelf, copies,
    // sale price, sale from, sale to, content, unit; columns left out are unmapped.
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("Japanese") << QStringLiteral("JAN,メーカー,品名,規格,売価,本体価格,税率")
                              << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("other names, other order")
        << QStringLiteral("商品名,バーコード,税込,税抜") << QList<int>{1, -1, 0, -1, -1, 3, -1, 2};
    QTest::newRow("English, full width, blanks")
        << QStringLiteral(" Product Name ,ＪＡＮ　コード,Maker,Price")
        << QList<int>{1, 2, 0, -1, 3, -1, -1};
    // The shop number and supplier are passed over without shifting the others: the JAN stays at
    // field 1 and the price at 3. There is no name column either, so a JAN and a price are enough
    // for a header to be recognised.
    QTest::newRow("unknown columns ignored")
        << QStringLiteral("店番,JAN,仕入先,価格") << QList<int>{1, -1, -1, -1, 3, -1, -1};
    // The register's product code serves as the JAN here because no column is called JAN; a later
    // row has both, and there the code is left out.
    QTest::newRow("a register's export") << QStringLiteral("商品コード,商品名,商品単価,税区分")
                                         << QList<int>{0, -1, 1, -1, 2, -1, -1, -1, 3};
    // What stands in the brackets decides the column: the two 売価 fields go to the prices with tax
    // (field 2) and without (field 3), and the plain price stays unmapped at -1.
    QTest::newRow("brackets, half and full width")
        << QStringLiteral("JANコード,品名,売価（税込）,売価(税抜),消費税率,課税区分")
        << QList<int>{0, -1, 1, -1, -1, 3, 4, 2, 5};
    // Two price names compete as well: 単価 at field 3 is taken and 販売価格 at field 4 left unused.
    QTest::newRow("a JAN column wins over a register's own code")
        << QStringLiteral("商品コード,JAN,品名,単価,販売価格") << QList<int>{1, -1, 2, -1, 3};
    // The department's code at field 1 is chosen over its name at field 0, although the name comes
    // first, and 発行枚数 over 数量 for the copies. In the next row 数量 stands alone and is used.
    QTest::newRow("departments, shelves and copies")
        << QStringLiteral("部門名,部門コード,棚番号,発行枚数,JAN,数量")
        << QList<int>{4, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3};
    QTest::newRow("other names of shelves and copies")
        << QStringLiteral("ＪＡＮ,部門,ロケーション,数量,メーカー名")
        << QList<int>{0, 4, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3};
    // 入数 at field 6 ends up as the spec, the fourth entry, while 内容量 and 単位 fill the last two.
    QTest::newRow("sales and content")
        << QStringLiteral("JAN,特売売価,特売開始日,特売終了,内容量,単位,入数")
        << QList<int>{0, -1, -1, 6, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4, 5};
}

void TestProductList::headerNames()
{
    QFETCH(QString, header);
    QFETCH(QList<int>, columns);
    // The rows list columns only as far as they need; the rest are unmapped, and the padding makes
    // the list as long as the mapping it is compared with.
    while (columns.size() < kProductColumnCount)
        columns.append(-1);
    const std::optional<ColumnMapping> mapping = recogniseHeader(header.split(u','));
    // Needed before the mapping is read: an unrecognised header gives an empty optional.
    QVERIFY(mapping);
    QCOMPARE(QList<int>(mapping->columns.begin(), mapping->columns.end()), columns);
    QVERIFY(mapping->firstLineIsHeader);
}

void TestProductList::unrecognisedHeaderNeedsMapping()
{
    // A list without a header, and one whose names this program does not know.
    for (const QString &text : {QStringLiteral("4901234567894,お茶,150\n"),
                                QStringLiteral("コード,名前\n4901234567894,お茶\n"),
                                QStringLiteral("JAN\n4901234567894\n")}) {
        // Such a list still counts as readable; only the mapping is missing, which is what lets a
        // caller ask for one instead of giving up. The third text shows that a JAN column alone is
        // not enough to be recognised.
        const ProductListFile list = parseProductList(utf8(text));
        QVERIFY(list.readable);
        QVERIFY2(!list.recognised, qPrintable(text));
    }
    // The mapping a user gives is used as given, the first line included when it is data.
    const ProductListFile list = parseProductList(utf8(QStringLiteral("4901234567894,お茶,150\n")));
    ColumnMapping mapping;
    mapping[ProductColumn::Jan] = 0;
    mapping[ProductColumn::ProductName] = 1;
    mapping[ProductColumn::Price] = 2;
    // With this set to false the first line is checked as a product. Were it true, the only line
    // would be passed over as a header and no product would come out.
    mapping.firstLineIsHeader = false;
    const ProductListCheck check = checkProductList(list, mapping);
    QCOMPARE(check.products.size(), 1);
    QCOMPARE(check.products.first().productName, QStringLiteral("お茶"));
    // Full-width letters, letter case and blanks around a name make no difference to the key, so
    // both spellings of the same header give one key.
    QCOMPARE(headerKey(QStringList{QStringLiteral("ＪＡＮ"), QStringLiteral(" 名前")}),
             headerKey(QStringList{QStringLiteral("jan"), QStringLiteral("名前")}));
}

void TestProductList::lineProblems_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("problem");  // empty: the line is taken
    QTest::newRow("valid EAN-13") << QStringLiteral("4901234567894,M,N,S,150") << QString();
    QTest::newRow("valid EAN-8") << QStringLiteral("49012347,M,N,S,150") << QString();
    // Full-width digits are accepted and come out as a valid JAN of the same 13 characters.
    QTest::newRow("full-width JAN")
        << QStringLiteral("４９０１２３４５６７８９４,M,N,S,150") << QString();
    // The trailing comma still makes a fifth field, though an empty one. That differs from the row
    // with too few fields below, where three of the five are there and the line is refused.
    QTest::newRow("empty price") << QStringLiteral("4901234567894,M,N,S,") << QString();
    QTest::newRow("wrong check digit")
        << QStringLiteral("4901234567890,M,N,S,150")
        << QStringLiteral("2 行目: JAN のチェックデジットが違います");
    QTest::newRow("12 digits") << QStringLiteral("490123456789,M,N,S,150")
                               << QStringLiteral("2 行目: JAN が 8 桁でも 13 桁でもありません");
    QTest::newRow("spreadsheet exponent")
        << QStringLiteral("4.90123E+12,M,N,S,150")
        << QStringLiteral("2 行目: JAN に数字以外の文字があります");
    QTest::newRow("no JAN") << QStringLiteral(",M,N,S,150")
                            << QStringLiteral("2 行目: JAN がありません");
    QTest::newRow("price not a number") << QStringLiteral("4901234567894,M,N,S,時価")
                                        << QStringLiteral("2 行目: 売価が数値ではありません");
    QTest::newRow("too few fields")
        << QStringLiteral("4901234567894,M,N")
        << QStringLiteral("2 行目: 項目が足りません (5 個のところ 3 個)");
    // This character lies outside the basic plane and takes two UTF-16 units in a QString, so the
    // message has to quote the pair whole; half of it would not be a character.
    QTest::newRow("character Shift-JIS lacks")
        << QStringLiteral("4901234567894,M,𠮷野家の牛丼,S,150")
        << QStringLiteral("2 行目: 品名の「𠮷」は Shift-JIS で保存できない文字です");
    QTest::newRow("Korean maker")
        << QStringLiteral("4901234567894,농심,N,S,150")
        << QStringLiteral("2 行目: メーカーの「농」は Shift-JIS で保存できない文字です");
}

// Shows that a bad line costs only itself: the good product after it must still arrive, and the
// count of skipped lines must be 1.
void TestProductList::lineProblems()
{
    QFETCH(QString, line);
    QFETCH(QString, problem);
    // The problem line sits between two good ones: it alone is skipped.
    const QString text = kHeader + u'\n' + line + QStringLiteral("\n4900000000016,A,B,C,1\n");
    const ProductListCheck check = readAndCheck(utf8(text));
    if (problem.isEmpty()) {
        QCOMPARE(check.problems, QStringList());
        QCOMPARE(check.products.size(), 2);
        QVERIFY(isValidJan(check.products.first().jan));
        // The position of the first comma is the length of the JAN as written, 13 or 8, so an
        // EAN-8 must not be padded to 13 digits or an EAN-13 shortened.
        QCOMPARE(check.products.first().jan.size(), line.indexOf(u','));
    } else {
        QCOMPARE(check.problems, QStringList{problem});
        QCOMPARE(check.skipped, 1);
        QCOMPARE(check.products.size(), 1);
        QCOMPARE(check.products.first().jan, QStringLiteral("4900000000016"));
    }
}

void TestProductList::taxColumns()
{
    const QString text =
        QStringLiteral("JAN,品名,税込,本体価格,税率\n"
                       "4901234567894,お茶,,198,10%\n"  // tax-exclusive only
                       "4900000000016,パン,120,,\n"     // tax-inclusive only
                       "4900000000023,水,,100,\n"  // tax-exclusive without a rate: no price at all
                       "4500000000032,米,2000,1852,150\n"  // no rate at all
                       "49012347,塩,108,100,８\n");
    const ProductListCheck check = readAndCheck(utf8(text));
    QCOMPARE(check.problems,
             (QStringList{QStringLiteral("4 行目: 本体価格に税率がありません"),
                          QStringLiteral("5 行目: 税率「150」が 0〜100 の数ではありません")}));
    QCOMPARE(check.products.size(), 3);
    QCOMPARE(check.products.at(0).netPrice, std::optional<qint64>(198));
    QCOMPARE(check.products.at(0).taxRate, std::optional<int>(10));
    QCOMPARE(check.products.at(1).price, QStringLiteral("120"));
    // A net price is not worked out from the price with tax; it stays empty when the list gives
    // none.
    QVERIFY(!check.products.at(1).netPrice);
    // The rate was written as a full-width 8 without a percent sign, while the first row had 10%;
    // both forms are read.
    QCOMPARE(check.products.at(2).taxRate, std::optional<int>(8));
}

void TestProductList::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(!readProductListFile(dir.filePath(QStringLiteral("missing.csv"))).readable);
    // A directory exists but cannot be read as a list, so it must fail as the missing file does.
    QVERIFY(!readProductListFile(dir.path()).readable);
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is not empty in bytes, but holds a blank line and a line of empty fields. With no
    // content in any cell it counts as unreadable and has to say why.
    file.write("\r\n,,\r\n");
    // Closing writes out what QFile still buffers; without it the reader below could find an empty
    // file and the test would not check these bytes.
    file.close();
    const ProductListFile list = readProductListFile(empty);
    QVERIFY(!list.readable);
    QVERIFY(!list.problem.isEmpty());
}

// The text is a list of field numbers separated by commas, -1 for an unmapped column, then a
// semicolon and the header flag. What mappingToText writes must be read back as an equal mapping,
// and malformed text must give no mapping at all, not a partly filled one.
void TestProductList::mappingText()
{
    ColumnMapping mapping;
    mapping[ProductColumn::Jan] = 3;
    mapping[ProductColumn::ProductName] = 0;
    mapping.firstLineIsHeader = false;
    QCOMPARE(mappingFromText(mappingToText(mapping)), std::optional<ColumnMapping>(mapping));
    for (const QString &bad :
         {QString(), QStringLiteral("1,2;1"),
          QStringLiteral("-1,0,0,0,0,0,0;1"),  // no JAN column
          QStringLiteral("0,a,0,0,0,0,0;1"), QStringLiteral("0,0,0,0,0,0,0;2"),
          QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17;1")})  // too many
        QVERIFY2(!mappingFromText(bad), qPrintable(bad));
    // Remembered before shelves and sales were columns: those come back unmapped.
    const std::optional<ColumnMapping> old = mappingFromText(QStringLiteral("2,-1,0,-1,1,-1,-1;1"));
    QVERIFY(old);
    QCOMPARE((*old)[ProductColumn::Price], 1);
    QCOMPARE((*old)[ProductColumn::Shelf], -1);
}

// For a row with a problem, only the problem is compared; its price, rate and withTax values are
// placeholders that the test never reaches.
void TestProductList::rowsAsShopsWriteThem_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("price");  // the label's price, rounding down
    QTest::addColumn<int>("rate");       // -1: none
    QTest::addColumn<bool>("withTax");
    QTest::addColumn<QString>("problem");  // the line is skipped with it
    const QString pos = QStringLiteral("商品コード,商品名,商品単価,税区分");
    QTest::newRow("内税 as listed") << pos << QStringLiteral("4901234567894,茶,150,内税")
                                    << QStringLiteral("150") << -1 << true << QString();
    // The tax kind makes the listed price one without tax: 139 with 8 % is 150.12, rounded down to
    // 150.
    QTest::newRow("外税 with a rate") << QStringLiteral("JAN,品名,売価,税区分,税率")
                                      << QStringLiteral("4901234567894,茶,139,外税,8%")
                                      << QStringLiteral("150") << 8 << false << QString();
    QTest::newRow("税抜 without a rate")
        << pos << QStringLiteral("4901234567894,茶,139,税抜") << QString() << -1 << false
        << QStringLiteral("2 行目: 本体価格に税率がありません");
    // Tax-free goods get a rate of 0 and count as including tax, so the listed 84 is printed as it
    // is.
    QTest::newRow("非課税 keeps its price") << pos << QStringLiteral("4901234567894,切手,84,非課税")
                                            << QStringLiteral("84") << 0 << true << QString();
    // A rate of 0 is a rate given, not a missing one: the net price of 84 is accepted and the
    // label shows 84.
    QTest::newRow("0 %") << QStringLiteral("JAN,品名,本体価格,税率")
                         << QStringLiteral("4901234567894,切手,84,0") << QStringLiteral("84") << 0
                         << false << QString();
    // The mark in the rate column stands for 8 %, so 100 without tax becomes 108.
    QTest::newRow("reduced mark") << QStringLiteral("JAN,品名,本体価格,税率")
                                  << QStringLiteral("4901234567894,茶,100,※")
                                  << QStringLiteral("108") << 8 << false << QString();
    // The label shows the listed 148 although 139 with 8 % would round down to 150: a given price
    // with tax is not recalculated.
    QTest::newRow("a tax-inclusive column wins")
        << QStringLiteral("JAN,品名,税抜価格,税込価格,税率")
        << QStringLiteral("4901234567894,茶,139,148,8") << QStringLiteral("148") << 8 << true
        << QString();
    QTest::newRow("rate out of range")
        << QStringLiteral("JAN,品名,売価,税率") << QStringLiteral("4901234567894,茶,150,110")
        << QString() << -1 << true
        << QStringLiteral("2 行目: 税率「110」が 0〜100 の数ではありません");
    // A tax kind that is not known refuses the row, rather than guessing whether 150 includes tax.
    QTest::newRow("unknown tax kind")
        << pos << QStringLiteral("4901234567894,茶,150,半額") << QString() << -1 << true
        << QStringLiteral("2 行目: 税区分「半額」が分かりません");
    QTest::newRow("copies not a number")
        << QStringLiteral("JAN,品名,枚数") << QStringLiteral("4901234567894,茶,二枚") << QString()
        << -1 << true << QStringLiteral("2 行目: 枚数「二枚」が 0〜999 の整数ではありません");
    QTest::newRow("sale date not a date")
        << QStringLiteral("JAN,品名,特売開始日") << QStringLiteral("4901234567894,茶,来週")
        << QString() << -1 << true
        << QStringLiteral("2 行目: 特売開始日「来週」が日付ではありません");
}

// Reads one row and asks for the price a label would show, so that the listed price, tax kind and
// rate are tested together.
void TestProductList::rowsAsShopsWriteThem()
{
    QFETCH(QString, header);
    QFETCH(QString, line);
    QFETCH(QString, price);
    QFETCH(int, rate);
    QFETCH(bool, withTax);
    QFETCH(QString, problem);
    const ProductListCheck check = readAndCheck(utf8(header + u'\n' + line + u'\n'));
    if (!problem.isEmpty()) {
        QCOMPARE(check.problems, QStringList{problem});
        QVERIFY(check.products.isEmpty());
        return;
    }
    QCOMPARE(check.problems, QStringList());
    QCOMPARE(check.products.size(), 1);
    const Product &p = check.products.first();
    QCOMPARE(priceForLabel(p, TaxRounding::Down), price);
    // A missing rate is compared as -1, because 0 is a rate that the rows above use.
    QCOMPARE(p.taxRate.value_or(-1), rate);
    QCOMPARE(p.priceIncludesTax, withTax);
}

void TestProductList::shelvesSalesAndCopies()
{
    // A title above the header; dates as a spreadsheet's CSV export may write them.
    const ProductListCheck check = readAndCheck(
        utf8(QStringLiteral("特売のお知らせ 1月\n\n"
                            "JAN,品名,部門コード,棚番,枚数,特売価格,特売開始,特売終了,内容量,単位\n"
                            "4901234567894,茶,12,A-10,3,120,2027/01/10,2027-1-31,500ml,本\n"
                            "4900000000016,水,,,0,,46397,20270115,,\n")));
    QCOMPARE(check.problems, QStringList());
    QCOMPARE(check.products.size(), 2);
    const Product &tea = check.products.at(0);
    QCOMPARE(tea.department, QStringLiteral("12"));
    QCOMPARE(tea.shelf, QStringLiteral("A-10"));
    QCOMPARE(tea.copies, 3);
    QCOMPARE(tea.salePrice, std::optional<qint64>(120));
    QCOMPARE(tea.saleFrom, QDate(2027, 1, 10));
    QCOMPARE(tea.saleTo, QDate(2027, 1, 31));
    QCOMPARE(tea.content, QStringLiteral("500ml"));
    QCOMPARE(tea.unit, QStringLiteral("本"));
    const Product &water = check.products.at(1);
    // A written 0 is accepted as a number of copies and kept, not raised to 1.
    QCOMPARE(water.copies, 0);
    QCOMPARE(water.saleFrom, QDate(2027, 1, 10));  // day 46397 of a spreadsheet
    QCOMPARE(water.saleTo, QDate(2027, 1, 15));

    // What a row gives, so an empty cell keeps what the master holds.
    ColumnMapping mapping = *recogniseHeader(QStringLiteral("JAN,品名,棚番,枚数").split(u','));
    ListRow row;
    row.cells = QStringList{QStringLiteral("4901234567894"), QStringLiteral("茶"), QString(),
                            QStringLiteral("2")};
    row.rowName = QStringLiteral("2 行目");
    const auto checked = checkRow(row, mapping);
    QVERIFY(std::holds_alternative<ImportRow>(checked));
    // The row's flags leave out the shelf, whose cell is empty, while the flags of the mapping
    // include it because the column exists. The JAN has no flag in either.
    QCOMPARE(std::get<ImportRow>(checked).given, quint32(GivesName | GivesCopies));
    QCOMPARE(fieldsOfMapping(mapping), quint32(GivesName | GivesShelf | GivesCopies));
}

// Calls checkRow directly with cell names set, so a problem is reported by the cell at fault
// instead of by the row. The price is mapped to field 2, hence C12 below.
void TestProductList::problemsNameTheCell()
{
    // A spreadsheet's row names its cells; a missing trailing cell is an empty one.
    const ColumnMapping mapping =
        *recogniseHeader(QStringLiteral("JAN,品名,売価,税率").split(u','));
    ListRow row;
    row.rowName = QStringLiteral("シート「商品」 12 行目");
    row.cellNames =
        QStringList{QStringLiteral("シート「商品」 A12"), QStringLiteral("シート「商品」 B12"),
                    QStringLiteral("シート「商品」 C12")};
    row.cells = QStringList{QStringLiteral("4901234567890"), QStringLiteral("茶")};
    QCOMPARE(std::get<QString>(checkRow(row, mapping)),
             QStringLiteral("シート「商品」 A12: JAN のチェックデジットが違います"));
    row.cells =
        QStringList{QStringLiteral("4901234567894"), QStringLiteral("茶"), QStringLiteral("百円")};
    QCOMPARE(std::get<QString>(checkRow(row, mapping)),
             QStringLiteral("シート「商品」 C12: 売価が数値ではありません"));
    // Takes the bad price away, leaving two cells for four mapped columns. The row is accepted,
    // unlike a text line with too few fields.
    row.cells.removeLast();
    QVERIFY(std::holds_alternative<ImportRow>(checkRow(row, mapping)));
}

void TestProductList::streamsAcrossReads_data()
{
    QTest::addColumn<bool>("shiftJis");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("Shift-JIS") << true;
}

void TestProductList::streamsAcrossReads()
{
    // More than one read of the file: rows, a quoted field and two-byte characters cut by
    // the reads come back whole, and lines keep their numbers.
    QFETCH(bool, shiftJis);
    QString text = QStringLiteral("JAN,品名\r\n");
    const QString longName = QString(700'000, u'茶');
    text += QStringLiteral("4901234567894,\"%1\n%1\"\r\n").arg(longName);
    for (int i = 0; i < 60'000; ++i)
        text += QStringLiteral("4900000000016,お〜いお茶%1\r\n").arg(i);
    // The JAN has only 12 digits, but the row source hands out rows without checking them, so this
    // one still counts.
    text += QStringLiteral("490123456789,最後\r\n");
    const QByteArray bytes = shiftJis ? *encodeShiftJis(text) : utf8(text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QFile file(path);
    // Checks the number of bytes written and the flush too, so that a full disk shows here and not
    // as missing rows later.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush());
    file.close();
    CsvRowSource source;
    QVERIFY(source.open(path));
    QCOMPARE(int(source.encoding()), int(shiftJis ? ListEncoding::ShiftJis : ListEncoding::Utf8));
    qsizetype rows = 0;
    ListRow last;
    while (std::optional<ListRow> row = source.next()) {
        // Row 0 is the header, which the source returns like any other row, and row 1 holds the
        // long field. Its size proves that nothing was lost or doubled where the reads met.
        if (rows == 1)
            QCOMPARE(row->cells.at(1).size(), 2 * longName.size() + 1);
        // Row 2 carries the number 0, hence the offset. Only the end of the name is compared,
        // because the wave dash before it may come back from Shift-JIS as another character.
        if (rows >= 2 && rows < 60'002)
            QVERIFY(row->cells.at(1).endsWith(QStringLiteral("お茶%1").arg(rows - 2)));
        last = *row;
        ++rows;
    }
    // The loop ends when next() gives no row; this makes sure it ended without a problem being
    // reported.
    QVERIFY(source.problem().isEmpty());
    // The header, the long row, 60,000 short rows and the last one. The last line number is one
    // higher, 60004, because the long row takes up two lines.
    QCOMPARE(rows, 60'003);
    QCOMPARE(last.rowName, QStringLiteral("60004 行目"));
    // The progress must arrive exactly at its total once all rows are out.
    QCOMPARE(source.done(), source.total());
}

void TestProductList::uniqueByJanKeepsPlaceAndLastTexts()
{
    Product a;
    a.jan = QStringLiteral("4901234567894");
    a.productName = QStringLiteral("old");
    Product b;
    b.jan = QStringLiteral("4900000000016");
    // Copies the first product, so it has the same JAN and differs only in its name.
    Product a2 = a;
    a2.productName = QStringLiteral("new");
    // The repeated JAN keeps the first place in the list but takes the name of the later entry, so
    // a2 replaces a ahead of b instead of being added after it.
    const QList<Product> unique = uniqueByJan({a, b, a2});
    QCOMPARE(unique.size(), 2);
    QCOMPARE(unique.at(0).productName, QStringLiteral("new"));
    QCOMPARE(unique.at(1).jan, b.jan);
}

// Supplies a main function with a core application only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestProductList)
#include "tst_productlist.moc"
