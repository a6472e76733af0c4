// Reading product lists: encodings, separators, quoting, header names, and every line checked
// and reported by its line number.

#include "products/ProductList.h"
#include "textio/ShiftJis.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHeader = QStringLiteral("JAN,メーカー,品名,規格,売価");

QByteArray utf8(const QString &text) { return text.toUtf8(); }

ProductListCheck readAndCheck(const QByteArray &bytes)
{
    const ProductListFile list = parseProductList(bytes);
    if (!list.readable || !list.recognised)
        return {};
    return checkProductList(list, *list.recognised);
}

}  // namespace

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
    void uniqueByJanKeepsPlaceAndLastTexts();
};

void TestProductList::encodingsAndSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QString tsv =
        QStringLiteral("JANコード\t商品名\t売価\r\n4901234567894\tお〜いお茶\t1,980\r\n");
    const QString csv =
        QStringLiteral("JANコード,商品名,売価\r\n4901234567894,お〜いお茶,\"1,980\"\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("Shift-JIS, comma") << *encodeShiftJis(csv) << int(ListEncoding::ShiftJis);
    QTest::newRow("Shift-JIS, tab") << *encodeShiftJis(tsv) << int(ListEncoding::ShiftJis);
    QTest::newRow("UTF-8, comma") << utf8(csv) << int(ListEncoding::Utf8);
    QTest::newRow("UTF-8 with BOM, tab")
        << QByteArray("\xEF\xBB\xBF") + utf8(tsv) << int(ListEncoding::Utf8WithBom);
    QTest::newRow("UTF-16, tab") << QByteArray("\xFF\xFE") + QByteArray(utf16.encode(tsv))
                                 << int(ListEncoding::Utf16);
}

void TestProductList::encodingsAndSeparators()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    const ProductListFile list = parseProductList(bytes);
    QVERIFY(list.readable);
    QCOMPARE(int(list.encoding), encoding);
    QVERIFY(list.recognised);
    const ProductListCheck check = checkProductList(list, *list.recognised);
    QCOMPARE(check.problems, QStringList());
    QCOMPARE(check.products.size(), 1);
    const Product &p = check.products.first();
    QCOMPARE(p.jan, QStringLiteral("4901234567894"));
    // The wave dash comes back as CP932's own tilde from Shift-JIS, as typed from UTF-8.
    QVERIFY(p.productName == QStringLiteral("お〜いお茶")
            || p.productName == QStringLiteral("お～いお茶"));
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

void TestProductList::headerNames_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QList<int>>("columns");  // JAN, maker, name, spec, price, net, rate
    QTest::newRow("Japanese") << QStringLiteral("JAN,メーカー,品名,規格,売価,本体価格,税率")
                              << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("other names, other order")
        << QStringLiteral("商品名,バーコード,税込,税抜") << QList<int>{1, -1, 0, -1, 2, 3, -1};
    QTest::newRow("English, full width, blanks")
        << QStringLiteral(" Product Name ,ＪＡＮ　コード,Maker,Price")
        << QList<int>{1, 2, 0, -1, 3, -1, -1};
    QTest::newRow("unknown columns ignored")
        << QStringLiteral("店番,JAN,仕入先,価格") << QList<int>{1, -1, -1, -1, 3, -1, -1};
}

void TestProductList::headerNames()
{
    QFETCH(QString, header);
    QFETCH(QList<int>, columns);
    const std::optional<ColumnMapping> mapping = recogniseHeader(header.split(u','));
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
    mapping.firstLineIsHeader = false;
    const ProductListCheck check = checkProductList(list, mapping);
    QCOMPARE(check.products.size(), 1);
    QCOMPARE(check.products.first().productName, QStringLiteral("お茶"));
    QCOMPARE(headerKey(QStringList{QStringLiteral("ＪＡＮ"), QStringLiteral(" 名前")}),
             headerKey(QStringList{QStringLiteral("jan"), QStringLiteral("名前")}));
}

void TestProductList::lineProblems_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("problem");  // empty: the line is taken
    QTest::newRow("valid EAN-13") << QStringLiteral("4901234567894,M,N,S,150") << QString();
    QTest::newRow("valid EAN-8") << QStringLiteral("49012347,M,N,S,150") << QString();
    QTest::newRow("full-width JAN")
        << QStringLiteral("４９０１２３４５６７８９４,M,N,S,150") << QString();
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
    QTest::newRow("character Shift-JIS lacks")
        << QStringLiteral("4901234567894,M,𠮷野家の牛丼,S,150")
        << QStringLiteral("2 行目: 品名の「𠮷」は Shift-JIS で保存できない文字です");
    QTest::newRow("Korean maker")
        << QStringLiteral("4901234567894,농심,N,S,150")
        << QStringLiteral("2 行目: メーカーの「농」は Shift-JIS で保存できない文字です");
}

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
    QVERIFY(!check.products.at(1).netPrice);
    QCOMPARE(check.products.at(2).taxRate, std::optional<int>(8));
}

void TestProductList::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(!readProductListFile(dir.filePath(QStringLiteral("missing.csv"))).readable);
    QVERIFY(!readProductListFile(dir.path()).readable);
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\r\n,,\r\n");
    file.close();
    const ProductListFile list = readProductListFile(empty);
    QVERIFY(!list.readable);
    QVERIFY(!list.problem.isEmpty());
}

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
          QStringLiteral("0,a,0,0,0,0,0;1"), QStringLiteral("0,0,0,0,0,0,0;2")})
        QVERIFY2(!mappingFromText(bad), qPrintable(bad));
}

void TestProductList::uniqueByJanKeepsPlaceAndLastTexts()
{
    Product a;
    a.jan = QStringLiteral("4901234567894");
    a.productName = QStringLiteral("old");
    Product b;
    b.jan = QStringLiteral("4900000000016");
    Product a2 = a;
    a2.productName = QStringLiteral("new");
    const QList<Product> unique = uniqueByJan({a, b, a2});
    QCOMPARE(unique.size(), 2);
    QCOMPARE(unique.at(0).productName, QStringLiteral("new"));
    QCOMPARE(unique.at(1).jan, b.jan);
}

QTEST_GUILESS_MAIN(TestProductList)
#include "tst_productlist.moc"
