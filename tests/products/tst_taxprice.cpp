// Tax-inclusive prices in integer yen and the price texts lists and clerks write.

#include "products/TaxPrice.h"

#include <QtTest>

using namespace shelflabels;

// Several slots bear the names of the functions they test, so those calls are written with
// shelflabels:: in front. Inside the class the bare name would find the slot, which takes no
// arguments.
class TestTaxPrice : public QObject {
    Q_OBJECT
private slots:
    void taxInclusive_data();
    void taxInclusive();
    void parseYen_data();
    void parseYen();
    void parseTaxRate_data();
    void parseTaxRate();
    void priceForLabel();
    void roundingNames();
};

// One tax-exclusive price and rate per row, with the yen expected from each of the three
// roundings.
void TestTaxPrice::taxInclusive_data()
{
    QTest::addColumn<qint64>("net");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("down");
    QTest::addColumn<qint64>("halfUp");
    QTest::addColumn<qint64>("up");
    // Comes to 108 exactly: rounding up must not add a yen when there is no fraction.
    QTest::newRow("100 at 8%") << qint64(100) << 8 << qint64(108) << qint64(108) << qint64(108);
    // 198 * 110 / 100 = 217.8, so only rounding down gives 217.
    QTest::newRow("198 at 10%") << qint64(198) << 10 << qint64(217) << qint64(218) << qint64(218);
    QTest::newRow("0 yen") << qint64(0) << 10 << qint64(0) << qint64(0) << qint64(0);
    // 1.08 yen: any fraction, however small, makes rounding up give 2.
    QTest::newRow("1 yen at 8%") << qint64(1) << 8 << qint64(1) << qint64(1) << qint64(2);
    QTest::newRow("1 yen at 10%") << qint64(1) << 10 << qint64(1) << qint64(1) << qint64(2);
    // x.5 exactly: 四捨五入 goes up, and no binary fraction can make it 0.4999.
    QTest::newRow("exact half") << qint64(5) << 10 << qint64(5) << qint64(6) << qint64(6);
    QTest::newRow("1,980 at 8%") << qint64(1980) << 8 << qint64(2138) << qint64(2138)
                                 << qint64(2139);
    // The exact result is 135802467.9, so the fraction must survive at nine digits too.
    QTest::newRow("large") << qint64(123456789) << 10 << qint64(135802467) << qint64(135802468)
                           << qint64(135802468);
}

void TestTaxPrice::taxInclusive()
{
    QFETCH(qint64, net);
    QFETCH(int, rate);
    QFETCH(qint64, down);
    QFETCH(qint64, halfUp);
    QFETCH(qint64, up);
    QCOMPARE(shelflabels::taxInclusive(net, rate, TaxRounding::Down), down);
    QCOMPARE(shelflabels::taxInclusive(net, rate, TaxRounding::HalfUp), halfUp);
    QCOMPARE(shelflabels::taxInclusive(net, rate, TaxRounding::Up), up);
}

// Covers the forms accepted as whole yen and the texts that must be refused rather than guessed
// at.
void TestTaxPrice::parseYen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("yen");  // -1: not a price
    QTest::newRow("plain") << QStringLiteral("1980") << qint64(1980);
    QTest::newRow("thousands separator") << QStringLiteral("1,980") << qint64(1980);
    QTest::newRow("two separators") << QStringLiteral("12,345,678") << qint64(12345678);
    QTest::newRow("full width") << QStringLiteral("１，９８０") << qint64(1980);
    // Spaces, the mark in front and the 円 behind all come off before the digits are read.
    QTest::newRow("yen mark and 円") << QStringLiteral(" ¥1,980円 ") << qint64(1980);
    // Japanese fonts and encodings often show the backslash as a yen mark, so it counts as one.
    QTest::newRow("backslash yen") << QStringLiteral("\\298") << qint64(298);
    QTest::newRow("zero") << QStringLiteral("0") << qint64(0);
    // A comma is good only before a group of three digits. Just dropping commas would turn this
    // into 1980.
    QTest::newRow("misplaced comma") << QStringLiteral("19,80") << qint64(-1);
    QTest::newRow("leading comma") << QStringLiteral(",980") << qint64(-1);
    QTest::newRow("decimal") << QStringLiteral("19.80") << qint64(-1);
    QTest::newRow("negative") << QStringLiteral("-100") << qint64(-1);
    QTest::newRow("word") << QStringLiteral("時価") << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
    // This fits easily in a qint64, so the refusal comes from a limit on prices and not from
    // integer overflow.
    QTest::newRow("too large") << QStringLiteral("99999999999999") << qint64(-1);
}

void TestTaxPrice::parseYen()
{
    QFETCH(QString, text);
    QFETCH(qint64, yen);
    const std::optional<qint64> parsed = shelflabels::parseYen(text);
    // Since negative prices are refused, -1 can stand for no result, and a real price of 0 stays
    // apart from it.
    QCOMPARE(parsed.value_or(-1), yen);
}

// Rates are whole percents from 0 to 100, written as a percent, as a fraction or as a word.
void TestTaxPrice::parseTaxRate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rate");  // -1: refused
    QTest::newRow("8") << QStringLiteral("8") << 8;
    QTest::newRow("10%") << QStringLiteral("10%") << 10;
    QTest::newRow("full width") << QStringLiteral("８％") << 8;
    // Read as a fraction, 0.1 * 100 = 10, whereas 8.0 below is already a percent and stays 8.
    QTest::newRow("fraction") << QStringLiteral("0.1") << 10;
    QTest::newRow("fraction of 8") << QStringLiteral("0.08") << 8;
    QTest::newRow("percent with a point") << QStringLiteral("8.0") << 8;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("zero percent") << QStringLiteral("0%") << 0;
    QTest::newRow("any whole rate") << QStringLiteral("5") << 5;
    QTest::newRow("a hundred") << QStringLiteral("100") << 100;
    // Tax free is a known rate of 0, not a missing one.
    QTest::newRow("tax free") << QStringLiteral("非課税") << 0;
    QTest::newRow("reduced") << QStringLiteral("軽減") << 8;
    QTest::newRow("reduced mark") << QStringLiteral("※") << 8;
    QTest::newRow("over a hundred") << QStringLiteral("101") << -1;
    QTest::newRow("negative") << QStringLiteral("-8") << -1;
    // Refused, not rounded to 7 or 8: the result is an int and a changed rate would give wrong
    // prices.
    QTest::newRow("part of a percent") << QStringLiteral("7.5") << -1;
    QTest::newRow("text") << QStringLiteral("高い") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestTaxPrice::parseTaxRate()
{
    QFETCH(QString, text);
    QFETCH(int, rate);
    QCOMPARE(shelflabels::parseTaxRate(text).value_or(-1), rate);
}

// The steps change one product in turn, so each check depends on the fields set above it; moving a
// step changes what the later ones test.
void TestTaxPrice::priceForLabel()
{
    Product p;
    p.price = QStringLiteral("1,980");
    // With only the listed text known, it is returned as written, comma included.
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Down), QStringLiteral("1,980"));
    p.netPrice = 198;
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Down),
             QStringLiteral("1,980"));  // no rate known
    p.taxRate = 10;
    // A listed tax-inclusive price wins over the one its tax-exclusive price gives.
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Down), QStringLiteral("1,980"));
    // The listed 1,980 is now before tax, so the label's price is worked out from netPrice: 198 at
    // 10% is 217.8, giving 217 or 218.
    p.priceIncludesTax = false;
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Down), QStringLiteral("217"));
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Up), QStringLiteral("218"));
    p.priceIncludesTax = true;
    // With no listed text left, the price is worked out even though the flag says tax is included.
    p.price.clear();
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Down), QStringLiteral("217"));
    // A rate of 0 still counts as known: the price is worked out and stays 198, with no fraction
    // to round up.
    p.taxRate = 0;
    QCOMPARE(shelflabels::priceForLabel(p, TaxRounding::Up), QStringLiteral("198"));
    // A sale price is in the regular price's form: with tax added when that was before tax.
    p.salePrice = 150;
    // The regular price is marked as including tax here, so 150 is shown unchanged.
    QCOMPARE(salePriceForLabel(p, TaxRounding::Down), QStringLiteral("150"));
    p.priceIncludesTax = false;
    p.taxRate = 8;
    // 150 * 108 / 100 = 162 exactly.
    QCOMPARE(salePriceForLabel(p, TaxRounding::Down), QStringLiteral("162"));
}

// Each name offered must lead back to the rounding it came from; a name that is not offered gives
// an empty optional, so callers must check before using it.
void TestTaxPrice::roundingNames()
{
    QCOMPARE(taxRoundingName(TaxRounding::Down), QStringLiteral("切り捨て"));
    for (const QString &name : taxRoundingNames())
        QCOMPARE(taxRoundingName(*taxRoundingFromName(name)), name);
    QVERIFY(!taxRoundingFromName(QStringLiteral("銀行丸め")));
}

QTEST_GUILESS_MAIN(TestTaxPrice)
#include "tst_taxprice.moc"
