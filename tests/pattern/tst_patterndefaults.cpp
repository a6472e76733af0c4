// The start-up defaults and the defaults デフォルト restores.

#include "pattern/PatternDefaults.h"
#include "surface/SheetGeometry.h"

#include <QTest>

using namespace shelflabels;

using Sizes = QList<int>;  // Jan, Maker, ProductName, Spec, Lot, Price, Yen
// Needed for the "sizes" column, whose lists pass through QVariant between the data function and
// QFETCH.
Q_DECLARE_METATYPE(Sizes)

namespace {
// Same order as the numbers in a Sizes list: setsTheSet pairs the two by index. Barcode is missing
// because no font size is expected of it.
constexpr LabelElement kFontElements[] = {
    LabelElement::Jan, LabelElement::Maker, LabelElement::ProductName, LabelElement::Spec,
    LabelElement::Lot, LabelElement::Price, LabelElement::Yen};
}

// Both ways of setting defaults run through one table-driven test, since they differ just in font
// sizes and origin. The second test covers what restoring must not touch.
class TestPatternDefaults : public QObject {
    Q_OBJECT

private slots:
    void setsTheSet_data();
    void setsTheSet();
    void leavesTheUsersStatesAlone();
};

void TestPatternDefaults::setsTheSet_data()
{
    QTest::addColumn<bool>("startup");
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<double>("originX");
    QTest::addColumn<double>("originY");

    // The rows differ most in the price, 48 against 18, and in the origin, which is 0.7/0.0 at
    // start-up and 16.5/18.5 after a restore.
    QTest::newRow("start-up") << true << Sizes{8, 9, 11, 9, 8, 48, 12} << 0.7 << 0.0;
    QTest::newRow("restored") << false << Sizes{8, 8, 9, 7, 7, 18, 8} << 16.5 << 18.5;
}

void TestPatternDefaults::setsTheSet()
{
    QFETCH(bool, startup);
    QFETCH(Sizes, sizes);
    QFETCH(double, originX);
    QFETCH(double, originY);

    // Start from a pattern the user has changed everywhere.
    LayoutPattern pattern;
    for (ElementStyle &style : pattern.styles)
        style = ElementStyle{QStringLiteral("IPAGothic"),
                             30,
                             true,
                             true,
                             0x123456,
                             kShownText,
                             kNoUnderlineText,
                             -4,
                             7};
    pattern.adjustX = QStringLiteral("5");
    // Not a number, so the reset has to replace the text outright and cannot count it back to 0.
    pattern.adjustY = QStringLiteral("abc");
    pattern.borderOn = kBorderOnText;
    SheetGeometry geometry;
    geometry.originX = 3;
    geometry.originY = 4;

    if (startup)
        applyStartupDefaults(pattern, geometry);
    else
        restoreDefaultPattern(pattern, geometry);

    for (int i = 0; i < 7; ++i) {
        const LabelElement element = kFontElements[i];
        const ElementStyle &style = pattern.style(element);
        QCOMPARE(style.fontName, QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(int(style.fontSize), sizes[i]);
        QVERIFY(!style.bold && !style.italic);
        // Price and Yen are red, the others black. The value 255 is 0x0000FF, as red sits in the
        // lowest byte.
        const bool red = element == LabelElement::Price || element == LabelElement::Yen;
        QCOMPARE(style.color, red ? 255 : 0);
    }
    // Runs over every style, so the barcode's offsets are covered here although it has no font
    // check above.
    for (const ElementStyle &style : pattern.styles)
        QVERIFY(style.offsetX == 0 && style.offsetY == 0);
    // Spelled out rather than taken from a constant, so a change to the stored text is noticed.
    // This wording stands for a border that is off, as the next check shows.
    QCOMPARE(pattern.borderOn, QStringLiteral("カラーで縁取りする"));
    QVERIFY(!isBorderOn(pattern));
    QCOMPARE(pattern.adjustX, QStringLiteral("0"));
    QCOMPARE(pattern.adjustY, QStringLiteral("0"));
    QCOMPARE(geometry.originX, originX);
    QCOMPARE(geometry.originY, originY);
}

// Restoring the defaults keeps which elements are shown or underlined, the border colour and the
// zoom. The border itself is still switched off.
void TestPatternDefaults::leavesTheUsersStatesAlone()
{
    LayoutPattern pattern;
    pattern.style(LabelElement::Maker).shown = kHiddenText;
    pattern.style(LabelElement::Barcode).shown = kHiddenText;
    pattern.style(LabelElement::Lot).underline = kUnderlineText;
    pattern.borderColor = 0x00FF00;
    pattern.borderOn = kBorderOnText;
    SheetGeometry geometry;
    geometry.zoom = 1.0;
    restoreDefaultPattern(pattern, geometry);

    QVERIFY(!isShown(pattern, LabelElement::Maker));
    QVERIFY(!isShown(pattern, LabelElement::Barcode));
    QVERIFY(isUnderlined(pattern, LabelElement::Lot));
    QCOMPARE(pattern.borderColor, 0x00FF00);  // kept for the next time the border goes on
    QVERIFY(!isBorderOn(pattern));
    QCOMPARE(geometry.zoom, 1.0);
}

QTEST_GUILESS_MAIN(TestPatternDefaults)
#include "tst_patterndefaults.moc"
