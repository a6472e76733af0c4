// The prices a label prints from the product master: tax-inclusive by the product's rate and the
// shop's rounding, the sale price inside its period, the unit price from the content quantity.

#include "catalog/LabelPricing.h"

#include <QTest>

using namespace shelflabels;

namespace {

// Checks the price arithmetic of a shelf label with fixed inputs and one fixed date, so no result
// depends on the clock. The tests go from the parts to the whole: a content text is parsed to a
// quantity, a price and a quantity give a unit price, a date decides the sale, and labelPrices
// then joins all three for one product. The last test runs a whole sheet through sheetPrices with
// a lookup function. Most product cases start from saleProduct and change single fields of their
// own copy, so the tests share no state.
const QDate kToday(2027, 1, 10);

// 198 yen before tax at 8 %, on sale for 178 before tax this week, 規格 "500g".
Product saleProduct()
{
    // The content and unit columns stay empty, so the unit price comes from 規格. The sale runs from
    // 8 to 14 January and kToday is the 10th, so the product is on sale unless a test moves the
    // date.
    Product p;
    p.jan = QStringLiteral("4901234567894");
    p.productName = QStringLiteral("絹ごし豆腐");
    p.spec = QStringLiteral("500g");
    p.netPrice = 198;
    p.taxRate = 8;
    p.priceIncludesTax = false;
    p.salePrice = 178;
    p.saleFrom = QDate(2027, 1, 8);
    p.saleTo = QDate(2027, 1, 14);
    return p;
}

}  // namespace

class TestLabelPricing : public QObject {
    Q_OBJECT

private slots:
    void contentQuantity_data();
    void contentQuantity();
    void unitPrice_data();
    void unitPrice();
    void salePeriod_data();
    void salePeriod();
    void pricesOfAProduct();
    void priceGivenWithTax();
    void contentColumnBeforeSpec();
    void onlyKnownLabelsGetPrices();
};

void TestLabelPricing::contentQuantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("known");
    // The amount is digits divided by ten to the power of decimals: 12.5 g is 125 with 1 decimal.
    // Amounts stay whole numbers, so no floating-point error can reach a price.
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("unit");
    // Rows that must parse go through this helper; refused ones are written out with known set to
    // false. The unit travels as an int, and contentQuantity() turns it back into a ContentUnit.
    const auto row = [](const char *name, const QString &text, qint64 digits, int decimals,
                        ContentUnit unit) {
        QTest::newRow(name) << text << true << digits << decimals << int(unit);
    };
    row("grams", QStringLiteral("500g"), 500, 0, ContentUnit::Gram);
    // Litres are stored as millilitres and kilograms as grams. 1.5 L becomes 1500 with no decimals
    // left, not 15000 with one.
    row("litres", QStringLiteral("1.5L"), 1500, 0, ContentUnit::Millilitre);
    row("millilitres", QStringLiteral("1000ml"), 1000, 0, ContentUnit::Millilitre);
    row("pieces", QStringLiteral("6個"), 6, 0, ContentUnit::Piece);
    row("sheets", QStringLiteral("10枚"), 10, 0, ContentUnit::Sheet);
    row("metres", QStringLiteral("2m"), 2, 0, ContentUnit::Metre);
    row("kilograms", QStringLiteral("1.2kg"), 1200, 0, ContentUnit::Gram);
    // Full-width characters read like ASCII ones, and the first quantity counts: the ×2 does not
    // make it 600.
    row("full width", QStringLiteral("３００ｇ×２パック"), 300, 0, ContentUnit::Gram);
    row("within a spec", QStringLiteral("国産 450 g"), 450, 0, ContentUnit::Gram);
    row("decimal grams", QStringLiteral("12.5g"), 125, 1, ContentUnit::Gram);
    row("capital ML", QStringLiteral("350ML"), 350, 0, ContentUnit::Millilitre);
    QTest::newRow("no unit") << QStringLiteral("500") << false << qint64(0) << 0 << 0;
    // The letter after the number is a known unit only when the word ends there. Otherwise 5gal
    // would pass as 5 grams, and 500mg as 500 metres.
    QTest::newRow("another word") << QStringLiteral("5gal") << false << qint64(0) << 0 << 0;
    QTest::newRow("milligrams") << QStringLiteral("500mg") << false << qint64(0) << 0 << 0;
    // Zero is refused at parsing, because the unit price divides by the content.
    QTest::newRow("nothing") << QStringLiteral("0g") << false << qint64(0) << 0 << 0;
    QTest::newRow("empty") << QString() << false << qint64(0) << 0 << 0;
    // More digits than any amount holds: refused, and never computed past 64 bits.
    QTest::newRow("endless digits")
        << QStringLiteral("99999.") + QString(60, u'5') + u'g' << false << qint64(0) << 0 << 0;
}

void TestLabelPricing::contentQuantity()
{
    QFETCH(QString, text);
    QFETCH(bool, known);
    QFETCH(qint64, digits);
    QFETCH(int, decimals);
    QFETCH(int, unit);
    const std::optional<ContentQuantity> q = parseContentQuantity(text);
    QCOMPARE(q.has_value(), known);
    // For a refused text the other columns are fillers and are not compared.
    if (known)
        QCOMPARE(*q, (ContentQuantity{digits, decimals, ContentUnit(unit)}));
}

void TestLabelPricing::unitPrice_data()
{
    QTest::addColumn<qint64>("price");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("base");
    // Unit prices are whole tenths of a yen, so 420 stands for 42.0 yen.
    QTest::addColumn<qint64>("tenths");
    // 213 / 5 = 42.6: down to the yen.
    QTest::newRow("per 100 g") << qint64(213) << QStringLiteral("500g") << QStringLiteral("100g")
                               << qint64(420);
    // 98 / 15 = 6.53: below 10 yen, down to a tenth.
    QTest::newRow("per 100 ml, a tenth")
        << qint64(98) << QStringLiteral("1.5L") << QStringLiteral("100ml") << qint64(65);
    // 298 / 6 = 49.67, cut to 49 yen, so 490 tenths.
    QTest::newRow("per piece") << qint64(298) << QStringLiteral("6個") << QStringLiteral("1個")
                               << qint64(490);
    // 105 / 10 = 10.5. From 10 yen up the fraction is dropped, so this gives 100 tenths and not
    // 105.
    QTest::newRow("per sheet") << qint64(105) << QStringLiteral("10枚") << QStringLiteral("1枚")
                               << qint64(100);
    // The content may be smaller than the base: 398 yen for 2 m is 1990 yen per 10 m.
    QTest::newRow("per 10 m") << qint64(398) << QStringLiteral("2m") << QStringLiteral("10m")
                              << qint64(19900);
    // Exactly 10 yen stays whole: 10.0 is not below 10.
    QTest::newRow("ten yen") << qint64(100) << QStringLiteral("1000ml") << QStringLiteral("100ml")
                             << qint64(100);
    // The decimals have to count in the division: 100 yen for 12.5 g is 800 yen per 100 g. Taking
    // the digits 125 as grams would give 80.
    QTest::newRow("decimals") << qint64(100) << QStringLiteral("12.5g") << QStringLiteral("100g")
                              << qint64(8000);
}

void TestLabelPricing::unitPrice()
{
    QFETCH(qint64, price);
    QFETCH(QString, content);
    QFETCH(QString, base);
    QFETCH(qint64, tenths);
    const std::optional<ContentQuantity> q = parseContentQuantity(content);
    // Stops the row here if the content did not parse, before q is dereferenced below.
    QVERIFY(q);
    QCOMPARE(unitBaseText(q->unit), base);
    QCOMPARE(unitPriceTenths(price, *q), std::optional<qint64>(tenths));
}

void TestLabelPricing::salePeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("onSale");
    const QDate a(2027, 1, 8), b(2027, 1, 14);
    QTest::newRow("first day") << a << b << a << true;
    QTest::newRow("last day") << a << b << b << true;
    QTest::newRow("the day before") << a << b << a.addDays(-1) << false;
    QTest::newRow("the day after") << a << b << b.addDays(1) << false;
    // A null date leaves that side of the period open, but with both sides null there is no sale
    // at all, although the product still has a sale price.
    QTest::newRow("open end") << a << QDate() << b.addDays(100) << true;
    QTest::newRow("open start") << QDate() << b << a.addDays(-100) << true;
    QTest::newRow("no period") << QDate() << QDate() << a << false;
}

void TestLabelPricing::salePeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, today);
    QFETCH(bool, onSale);
    Product p = saleProduct();
    p.saleFrom = from;
    p.saleTo = to;
    QCOMPARE(isOnSale(p, today), onSale);
    // The same dates without a sale price: no row may count as on sale then.
    p.salePrice.reset();
    QVERIFY(!isOnSale(p, today));
}

// Net 198 at 8 % on sale for net 178: 192 prints, 213 struck, 本体 178, 38 yen per 100 g from
// the sale price; a week later the regular label.
void TestLabelPricing::pricesOfAProduct()
{
    const Product p = saleProduct();
    // Tax is added first and rounded, and the unit price is taken from the rounded result: 178 *
    // 1.08 = 192.24 gives 192, and 192 / 5 = 38.4 gives 38 yen. The regular side goes the same way
    // from 198: 213, then 42.6 cut to 42.
    const LabelPrices sale = labelPrices(p, TaxRounding::Down, kToday);
    QVERIFY(sale.known && sale.onSale && sale.reducedRate);
    QCOMPARE(sale.price, std::optional<qint64>(192));
    QCOMPARE(sale.regularPrice, std::optional<qint64>(213));
    QCOMPARE(sale.netPrice, std::optional<qint64>(178));
    QCOMPARE(sale.unitBase, QStringLiteral("100g"));
    QCOMPARE(sale.unitPriceTenths, qint64(380));
    QCOMPARE(sale.regularNetPrice, std::optional<qint64>(198));
    QCOMPARE(sale.regularUnitPriceTenths, qint64(420));

    // 17 January is past the last sale day. The regular figures move into the main fields, and
    // regularPrice is empty because there is nothing to strike out.
    const LabelPrices later = labelPrices(p, TaxRounding::Down, kToday.addDays(7));
    QVERIFY(!later.onSale);
    QCOMPARE(later.price, std::optional<qint64>(213));
    QCOMPARE(later.netPrice, std::optional<qint64>(198));
    QCOMPARE(later.regularPrice, std::nullopt);
    QCOMPARE(later.unitPriceTenths, qint64(420));

    // The shop's rounding: 178 * 1.08 = 192.24, 198 * 1.08 = 213.84.
    const LabelPrices up = labelPrices(p, TaxRounding::Up, kToday);
    QCOMPARE(up.price, std::optional<qint64>(193));
    QCOMPARE(up.regularPrice, std::optional<qint64>(214));

    // The reduced-rate mark follows the tax rate: at 10 % it goes away, while the sale is
    // untouched.
    Product standard = p;
    standard.taxRate = 10;
    QVERIFY(!labelPrices(standard, TaxRounding::Down, kToday).reducedRate);
}

// A list that gave its price with tax gives the sale price with tax too; no price before tax
// is known then.
void TestLabelPricing::priceGivenWithTax()
{
    // With netPrice empty and priceIncludesTax set, 192 and 214 must come out as they went in.
    // Adding 8 % again would turn 192 into 207.
    Product p = saleProduct();
    p.netPrice.reset();
    p.priceIncludesTax = true;
    p.price = QStringLiteral("214");
    p.salePrice = 192;
    const LabelPrices v = labelPrices(p, TaxRounding::Down, kToday);
    QCOMPARE(v.price, std::optional<qint64>(192));
    QCOMPARE(v.regularPrice, std::optional<qint64>(214));
    QCOMPARE(v.netPrice, std::nullopt);
    QVERIFY(v.reducedRate);
}

void TestLabelPricing::contentColumnBeforeSpec()
{
    // The content and unit columns are read together as 1kg, that is 1000 g, and come before the
    // 500g in 規格, which would give 380 tenths.
    Product p = saleProduct();
    p.content = QStringLiteral("1");
    p.unit = QStringLiteral("kg");
    LabelPrices v = labelPrices(p, TaxRounding::Down, kToday);
    QCOMPARE(v.unitBase, QStringLiteral("100g"));
    QCOMPARE(v.unitPriceTenths, qint64(190));  // 192 / 10
    // A content that says nothing known prints no unit price, whatever 規格 says.
    p.content = QStringLiteral("大");
    p.unit.clear();
    v = labelPrices(p, TaxRounding::Down, kToday);
    QVERIFY(v.unitBase.isEmpty());
}

void TestLabelPricing::onlyKnownLabelsGetPrices()
{
    // Three kinds of label: a JAN the lookup knows, one it does not, and a known JAN with no other
    // text.
    LabelSheet sheet;
    record(sheet, 1) = {saleProduct().jan, {}, QStringLiteral("絹ごし豆腐"), {}, {}, {}};
    record(sheet, 2) = {QStringLiteral("4912345678904"), {}, QStringLiteral("木綿"), {}, {}, {}};
    record(sheet, 3) = {saleProduct().jan, {}, {}, {}, {}, {}};  // prints nothing
    QStringList asked;
    // The lookup notes each JAN it is asked for, so the test sees the calls as well as the prices.
    const SheetPrices prices = sheetPrices(
        sheet,
        [&](const QString &jan) -> std::optional<Product> {
            asked.append(jan);
            if (jan == saleProduct().jan)
                return saleProduct();
            return std::nullopt;
        },
        TaxRounding::Down, kToday);
    // The third label is not looked up, even though its JAN is known: it prints nothing. The order
    // is that of the labels.
    QCOMPARE(asked, (QStringList{saleProduct().jan, QStringLiteral("4912345678904")}));
    // The results count from 0 while record() counts from 1, so prices[0] belongs to label 1.
    QVERIFY(prices[0].known && prices[0].onSale);
    QCOMPARE(prices[1], LabelPrices{});
    QCOMPARE(prices[2], LabelPrices{});
    // With an empty lookup function even label 1 gets default prices, and nothing is called.
    QCOMPARE(sheetPrices(sheet, {}, TaxRounding::Down, kToday)[0], LabelPrices{});
}

QTEST_MAIN(TestLabelPricing)
#include "tst_labelpricing.moc"
