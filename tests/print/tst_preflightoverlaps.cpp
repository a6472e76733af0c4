// The check before printing where texts meet: a text over another text, a neighbouring label's
// ink over this label, a text cut to fit, and the price elements' texts checked as the six are.

#include "RenderFixture.h"
#include "pattern/FontFaces.h"
#include "pattern/PatternDefaults.h"
#include "print/Preflight.h"

#include <QTest>

using namespace shelflabels;

namespace {

const QString kJan = fixture::withCheckDigit(QStringLiteral("490123456789"));

struct Printed {
    LabelSheet sheet;
    LayoutPattern pattern;
    SheetGeometry geometry;
};

// Short texts in the layout デフォルト gives: nothing meets anything.
Printed shortLabels()
{
    Printed p;
    restoreDefaultPattern(p.pattern, p.geometry);
    for (int n = 1; n <= kLabelCount; ++n)
        record(p.sheet, n) = {kJan,
                              QStringLiteral("山田食品"),
                              QStringLiteral("絹ごし豆腐"),
                              QStringLiteral("３００ｇ"),
                              QStringLiteral("Ａ１"),
                              QStringLiteral("198")};
    return p;
}

PreflightReport check(const Printed &p, const LabelExtras *extras = nullptr)
{
    PreflightOptions options{600};
    options.extras = extras;
    return preflightSheet(p.sheet, p.pattern, p.geometry, allLabels(), options);
}

QStringList linesOf(const PreflightReport &report, PreflightCheck check)
{
    QStringList lines;
    for (const PreflightProblem &problem : report.problems)
        if (problem.check == check)
            lines.append(QStringLiteral("ラベル%1: %2").arg(problem.label).arg(problem.text));
    return lines;
}

using Change = std::function<void(Printed &)>;

}  // namespace

class TestPreflightOverlaps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFaceSubstitutions(); }
    void shortLabelsAreClean();
    void textOverText_data();
    void textOverText();
    void neighboursInk_data();
    void neighboursInk();
    void cutTextIsReported();
    void priceTextsAreChecked();
    void saleLabelCheckedInItsPattern();
};

void TestPreflightOverlaps::shortLabelsAreClean()
{
    const PreflightReport report = check(shortLabels());
    QVERIFY2(report.clean(), qPrintable(report.lines().join(u'\n')));
}

void TestPreflightOverlaps::textOverText_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("long maker over the JAN digits")
        << Change([](Printed &p) { record(p.sheet, 7).maker = QString(14, u'株'); })
        << QStringList{QStringLiteral("ラベル7: JAN の数字とメーカーが重なって印刷されます")};
    QTest::newRow("long lot into the price")
        << Change([](Printed &p) { record(p.sheet, 12).lot = QString(10, u'ロ'); })
        << QStringList{QStringLiteral("ラベル12: ロットと売価が重なって印刷されます")};
    // Boxes that meet while the glyphs keep apart: the spaces before a short price.
    QTest::newRow("lot beside a short price")
        << Change([](Printed &p) { record(p.sheet, 3).lot = QStringLiteral("Ａ１２３"); })
        << QStringList{};
}

void TestPreflightOverlaps::textOverText()
{
    QFETCH(Change, change);
    QFETCH(QStringList, lines);
    Printed p = shortLabels();
    change(p);
    const PreflightReport report = check(p);
    QCOMPARE(linesOf(report, PreflightCheck::TextOverText), lines);
}

void TestPreflightOverlaps::neighboursInk_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("lines");
    // Label 4 is below label 1; a large price of label 1 reaches down into it.
    QTest::newRow("price into the label below")
        << Change([](Printed &p) {
               p.pattern.style(LabelElement::Price).fontSize = 48;
               for (int n = 1; n <= kLabelCount; ++n)
                   if (n != 1 && n != 4)
                       record(p.sheet, n) = {};
           })
        << QStringList{QStringLiteral(
               "ラベル4: ラベル1の売価がこのラベルのバーコードに重なって印刷されます")};
    QTest::newRow("label below not printed") << Change([](Printed &p) {
        p.pattern.style(LabelElement::Price).fontSize = 48;
        for (int n = 2; n <= kLabelCount; ++n)
            record(p.sheet, n) = {};
    }) << QStringList{};
}

void TestPreflightOverlaps::neighboursInk()
{
    QFETCH(Change, change);
    QFETCH(QStringList, lines);
    Printed p = shortLabels();
    change(p);
    const PreflightReport report = check(p);
    QVERIFY2(linesOf(report, PreflightCheck::NeighbourInk) == lines,
             qPrintable(report.lines().join(u'\n')));
    // Still in label order, the checks of each label in their order.
    for (qsizetype i = 1; i < report.problems.size(); ++i) {
        const PreflightProblem &a = report.problems.at(i - 1), &b = report.problems.at(i);
        QVERIFY(a.label < b.label || (a.label == b.label && a.check <= b.check));
    }
}

void TestPreflightOverlaps::cutTextIsReported()
{
    Printed p = shortLabels();
    record(p.sheet, 5).productName = QString(120, u'豆');
    record(p.sheet, 6).productName = QString(40, u'豆');
    LabelExtras extras;
    extras.prices.fitToLabel[std::size_t(LabelElement::ProductName)] = true;
    const PreflightReport report = check(p, &extras);
    QCOMPARE(report.labels(), QList<int>{5});
    QVERIFY(report.has(PreflightCheck::TextCut));
    // Without fitting both run off their label.
    const PreflightReport plain = check(p);
    QCOMPARE(plain.labels(), (QList<int>{5, 6}));
    QVERIFY(plain.has(PreflightCheck::OffLabel));
}

void TestPreflightOverlaps::priceTextsAreChecked()
{
    Printed p = shortLabels();
    LabelExtras extras;
    for (ElementStyle &s : extras.prices.styles)
        s.shown = kShownText;
    extras.prices.style(PriceElement::UnitPrice).offsetX = 10;
    LabelPrices v;
    v.known = true;
    v.price = 213;
    v.netPrice = 198;
    v.taxRate = 8;
    v.reducedRate = true;
    v.unitBase = QStringLiteral("100g");
    v.unitPriceTenths = 420;
    extras.labels[1] = v;
    const PreflightReport report = check(p, &extras);
    // Off its own label, and over the lot of the label to its right.
    QCOMPARE(report.lines().size(), 2);
    QVERIFY2(
        report.lines().first().startsWith(QStringLiteral("ラベル2: 単位価格がラベルからはみ出")),
        qPrintable(report.lines().join(u'\n')));
    QCOMPARE(
        report.lines().last(),
        QStringLiteral("ラベル3: ラベル2の単位価格がこのラベルのロットに重なって印刷されます"));
}

// A product in its sale period printed with the sale pattern is checked in that pattern: its
// maker moved off the label there, and only there.
void TestPreflightOverlaps::saleLabelCheckedInItsPattern()
{
    Printed p = shortLabels();
    LabelExtras extras;
    extras.sale = defaultSalePattern(p.pattern, extras.prices);
    extras.sale->layout.style(LabelElement::Maker).offsetX = -8;
    LabelPrices v;
    v.known = true;
    v.price = 192;
    v.regularPrice = 213;
    v.onSale = true;
    extras.labels[8] = v;
    const PreflightReport report = check(p, &extras);
    QCOMPARE(report.labels(), QList<int>{9});
    QVERIFY(report.has(PreflightCheck::OffLabel));
}

QTEST_MAIN(TestPreflightOverlaps)
#include "tst_preflightoverlaps.moc"
