// The companion files beside data.txt: the price elements' settings and the sale pattern, read
// whole or not at all, with everything hidden when they are missing or damaged.

#include "pattern/PatternDefaults.h"
#include "pattern/PricePattern.h"
#include "surface/Colour.h"
#include "surface/SheetGeometry.h"
#include "textio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

namespace {

// Fills in values that differ from a default PricePattern, among them two shown elements. The
// round trip saves this pattern, and the missing and damaged tests use it as the target of a load,
// where anything left over from it would show that the load did not reset its target.
PricePattern changedPattern()
{
    PricePattern p;
    ElementStyle &net = p.style(PriceElement::NetPrice);
    net.shown = kShownText;
    // A name outside ASCII, so that a text encoding lost between writing and reading makes the
    // round trip fail.
    net.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    net.fontSize = 9;
    net.bold = true;
    // Three different colour bytes, 11, 22 and 33, so that channels swapped on the way through the
    // file would not compare equal.
    net.color = 0x00112233;
    net.offsetX = -2;
    net.offsetY = 3;
    p.style(PriceElement::UnitPrice).shown = kShownText;
    p.taxMark = TaxMarkForm::Rate;
    p.taxLegend = true;
    p.saleBadge = false;
    p.saleBadgeColor = 0x0000FF00;
    // The array is indexed by the element's numeric value. Two flags are set and the rest left
    // alone, so a flag read back into another element's place is noticed.
    p.fitToLabel[std::size_t(LabelElement::ProductName)] = true;
    p.fitToLabel[std::size_t(LabelElement::Maker)] = true;
    return p;
}

// Replaces whatever the file held, since WriteOnly truncates it. The bytes go out untranslated
// because the Text flag is absent, and a write that takes fewer bytes than given counts as
// failure.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. The tests that touch files each make their own QTemporaryDir, so none
// finds files left by another.
class TestPricePattern : public QObject {
    Q_OBJECT

private slots:
    void freshPatternChangesNothing();
    void savedAndReadBack();
    void missingFileHidesAll();
    void damagedFileHidesAll_data();
    void damagedFileHidesAll();
    void failedSaveKeepsTheOldFile();
    void salePatternDefaultsAndFiles();
    void printChoiceNames();
};

void TestPricePattern::freshPatternChangesNothing()
{
    const PricePattern fresh;
    for (int i = 0; i < kPriceElementCount; ++i)
        QVERIFY(!isShown(fresh, PriceElement(i)));
    QVERIFY(!changesPrinting(fresh));
    // One fit flag is enough to change the print even while all the price elements stay hidden.
    PricePattern fitting;
    fitting.fitToLabel[std::size_t(LabelElement::Lot)] = true;
    QVERIFY(changesPrinting(fitting));
    // The barcode has no text to fit.
    PricePattern bars;
    bars.fitToLabel[std::size_t(LabelElement::Barcode)] = true;
    QVERIFY(!changesPrinting(bars));
}

void TestPricePattern::savedAndReadBack()
{
    QTemporaryDir dir;
    const PatternFileLocation location{dir.path(), QString()};
    const PricePattern saved = changedPattern();
    // The writer returns an optional that holds a value only on failure, so nullopt means the file
    // was saved.
    QCOMPARE(writePricePatternFile(priceExtraSavePath(location), saved), std::nullopt);
    QCOMPARE(QFileInfo(priceExtraSavePath(location)).fileName(), kPriceExtraFileName);
    // Starts as the default, so equality with the saved pattern can only come from what was read
    // out of the file.
    PricePattern read;
    const PricePatternLoad load = loadPricePattern(read, location);
    QCOMPARE(load.status, PatternLoadStatus::Read);
    QVERIFY(read == saved);
}

void TestPricePattern::missingFileHidesAll()
{
    QTemporaryDir dir;
    // Starts with elements shown; a load that merely returned on a missing file would leave them
    // to print.
    PricePattern read = changedPattern();
    const PricePatternLoad load = loadPricePattern(read, PatternFileLocation{dir.path(), {}});
    QCOMPARE(load.status, PatternLoadStatus::Missing);
    // A missing file is an ordinary state and gives no message, unlike a damaged one.
    QVERIFY(load.message.isEmpty());
    QVERIFY(read == PricePattern{});
}

// Each row gives a file's bytes and a piece of the message expected for them. Apart from the two
// rows about the version, the files carry version=1 and one bad value, so the message can only be
// about that value.
void TestPricePattern::damagedFileHidesAll_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("says");
    QTest::newRow("no version") << QByteArray("[NetPrice]\nshown=true\n")
                                << QStringLiteral("版の番号");
    QTest::newRow("newer") << QByteArray("[General]\nversion=2\n[NetPrice]\nshown=true\n")
                           << QStringLiteral("新しい版");
    QTest::newRow("size of nothing")
        << QByteArray("[General]\nversion=1\n[NetPrice]\nshown=true\nsize=0\n")
        << QStringLiteral("本体価格");
    QTest::newRow("not a truth") << QByteArray("[General]\nversion=1\n[UnitPrice]\nshown=yes\n")
                                 << QStringLiteral("単位価格");
    // 16777216 is 0x1000000, one more than 0xFFFFFF, the largest colour that fits in three bytes.
    QTest::newRow("colour too large")
        << QByteArray("[General]\nversion=1\n[Sale]\nshown=true\nbadgeColor=16777216\n")
        << QStringLiteral("特売");
    QTest::newRow("mark unknown") << QByteArray(
        "[General]\nversion=1\n[TaxMark]\nshown=true\nform=star\n")
                                  << QStringLiteral("税率表示");
    // Truths are spelled true or false here; 1 is refused just as yes is in the row for UnitPrice.
    QTest::newRow("fit not a truth") << QByteArray("[General]\nversion=1\n[Fit]\nProductName=1\n")
                                     << QStringLiteral("枠に合わせて縮小");
}

// A file with one value wrong is not taken in part: all four stay hidden, the message names the
// file and what was wrong, and the file is left as it is.
void TestPricePattern::damagedFileHidesAll()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const PatternFileLocation location{dir.path(), QString()};
    // The loader is given the same location, so the path for saving is also the one it reads and
    // names in its message.
    const QString path = priceExtraSavePath(location);
    QVERIFY(writeText(path, content));
    PricePattern read = changedPattern();
    const PricePatternLoad load = loadPricePattern(read, location);
    QCOMPARE(load.status, PatternLoadStatus::Damaged);
    QVERIFY2(load.message.contains(says), qPrintable(load.message));
    QVERIFY(load.message.contains(QDir::toNativeSeparators(path)));
    QVERIFY(read == PricePattern{});
    // Compares the raw bytes afterwards, because a load must not repair, rewrite or delete a file
    // that someone may still want to mend.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

// Saves a default pattern, lets a second save of a different pattern fail, and compares the file
// byte for byte with what the first save left.
void TestPricePattern::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = priceExtraSavePath(PatternFileLocation{dir.path(), {}});
    QCOMPARE(writePricePatternFile(path, PricePattern{}), std::nullopt);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // The same QFile is opened again below, and open() fails on a file that is already open.
    f.close();
    {
        // The inner block ends this object's life before the file is read again, so only the save
        // runs under it.
        const FullDiskForTesting full(10);
        QVERIFY(writePricePatternFile(path, changedPattern()).has_value());
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Until it is saved the sale pattern is the regular one with a red border, a red price and the
// 特売 element shown; saved, it comes back from its own two files.
void TestPricePattern::salePatternDefaultsAndFiles()
{
    QTemporaryDir dir;
    const PatternFileLocation location{dir.path(), QString()};
    LayoutPattern regular;
    SheetGeometry geometry;
    restoreDefaultPattern(regular, geometry);
    // The regular price is made black first, so the red found in the sale pattern cannot have been
    // copied from it.
    regular.style(LabelElement::Price).color = 0;
    const PricePattern prices;

    SalePattern sale;
    QCOMPARE(loadSalePattern(sale, regular, prices, location).status, PatternLoadStatus::Missing);
    QVERIFY(isBorderOn(sale.layout));
    QCOMPARE(sale.layout.borderColor, qint32(kRed));
    QCOMPARE(sale.layout.style(LabelElement::Price).color, qint32(kRed));
    QVERIFY(isShown(sale.prices, PriceElement::Sale));
    QVERIFY(!isShown(sale.prices, PriceElement::NetPrice));

    // One change in the layout and one in the prices: the comparison after reading back needs both
    // files to have been written and read.
    sale.layout.style(LabelElement::Maker).offsetX = 3;
    sale.prices.style(PriceElement::UnitPrice).shown = kShownText;
    QCOMPARE(saveSalePattern(sale, location), std::nullopt);
    QVERIFY(QFileInfo::exists(salePatternSavePath(location)));
    QVERIFY(QFileInfo::exists(saleExtraSavePath(location)));
    SalePattern read;
    QCOMPARE(loadSalePattern(read, regular, prices, location).status, PatternLoadStatus::Read);
    QVERIFY(read == sale);

    // A damaged sale pattern gives the default and says so.
    QVERIFY(writeText(salePatternSavePath(location), "\"x\",1\r\n"));
    // Only the layout file was overwritten and the price file is still good, yet the whole default
    // is expected. The target still holds the edits read back above, so they must be replaced too.
    const PricePatternLoad damaged = loadSalePattern(read, regular, prices, location);
    QCOMPARE(damaged.status, PatternLoadStatus::Damaged);
    QVERIFY(damaged.message.contains(QStringLiteral("特売パターン")));
    QVERIFY(read == defaultSalePattern(regular, prices));
}

void TestPricePattern::printChoiceNames()
{
    for (const PrintPatternChoice c : {PrintPatternChoice::Regular, PrintPatternChoice::Sale})
        QCOMPARE(printPatternChoiceFromName(printPatternChoiceName(c)), c);
    QCOMPARE(printPatternChoiceName(PrintPatternChoice::Sale), QStringLiteral("特売"));
    // Reading also takes the plain word sale, though the name written is 特売. An unknown name gives
    // nullopt and does not fall back to a choice.
    QCOMPARE(printPatternChoiceFromName(QStringLiteral("sale")), PrintPatternChoice::Sale);
    QCOMPARE(printPatternChoiceFromName(QStringLiteral("特価")), std::nullopt);
}

// Supplies main() with an application object and runs the slots. The moc output has to be included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPricePattern)
#include "tst_pricepattern.moc"
