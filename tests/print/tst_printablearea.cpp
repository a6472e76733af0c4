// The check that a printer's unprintable edge leaves every label that prints whole.

#include "RenderFixture.h"
#include "print/PrintableArea.h"

#include <QTest>

using namespace shelflabels;

Q_DECLARE_METATYPE(Calibration)

class TestPrintableArea : public QObject {
    Q_OBJECT
private slots:
    void labelsOutside_data();
    void labelsOutside();
    void problemsKeepLabelOrder();
};

namespace {

// An A4 printer with 3.53 mm all round, its surface starting at the printable area's corner.
const PrintableArea kOffice{QRectF(0, 0, 210 - 2 * 3.53, 297 - 2 * 3.53),
                            QStringLiteral("Office-Laser")};

LabelSheet namedSheet()
{
    LabelSheet sheet;
    for (int n = 1; n <= kLabelCount; ++n)
        fixture::fill(sheet, n, QString(), QStringLiteral("品名%1").arg(n));
    return sheet;
}

}  // namespace

void TestPrintableArea::labelsOutside_data()
{
    QTest::addColumn<double>("originX");
    QTest::addColumn<double>("originY");
    QTest::addColumn<Calibration>("calibration");
    QTest::addColumn<QList<int>>("outside");
    QTest::newRow("the shipped position") << 16.5 << 18.5 << Calibration{} << QList<int>{};
    // 253 mm of sheet from 37 mm ends at 290 mm, past the 289.94 mm the printer reaches.
    QTest::newRow("the last row past the bottom edge")
        << 16.5 << 37.0 << Calibration{} << QList<int>{28, 29, 30};
    QTest::newRow("the first column before the left edge")
        << 16.5 << 18.5 << Calibration{-1700, 0, 1.0, 1.0}
        << QList<int>{1, 4, 7, 10, 13, 16, 19, 22, 25, 28};
    // 171 mm across from 31 mm end at 202 mm: inside unscaled, outside at 101 %.
    QTest::newRow("inside as placed") << 31.0 << 18.5 << Calibration{} << QList<int>{};
    QTest::newRow("outside once scaled") << 31.0 << 18.5 << Calibration{0, 0, 1.01, 1.0}
                                         << QList<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
}

void TestPrintableArea::labelsOutside()
{
    QFETCH(double, originX);
    QFETCH(double, originY);
    QFETCH(Calibration, calibration);
    QFETCH(QList<int>, outside);
    SheetGeometry g;
    g.originX = originX;
    g.originY = originY;
    DrawOptions paper = printerOptions();
    paper.calibration = calibration;
    QCOMPARE(labelsOutsidePrintableArea(namedSheet(), placedGeometry(g, paper), calibration,
                                        allLabels(), kOffice),
             outside);
}

void TestPrintableArea::problemsKeepLabelOrder()
{
    // Only labels that print are named: 29 has no product name, 30 is not chosen.
    LabelSheet sheet = namedSheet();
    record(sheet, 29).productName.clear();
    LabelSelection labels = allLabels();
    labels[29] = false;
    SheetGeometry g;
    g.originY = 37.0;
    PreflightReport report;
    report.problems = {{27, PreflightCheck::NoBarcode, QStringLiteral("a")},
                       {29, PreflightCheck::NoBarcode, QStringLiteral("b")}};
    checkPrintableArea(report, sheet, placedGeometry(g, printerOptions()), Calibration{}, labels,
                       kOffice);
    QCOMPARE(report.labels(), (QList<int>{27, 28, 29}));
    QCOMPARE(report.problems.at(1).check, PreflightCheck::OutsidePrintableArea);
    QVERIFY(report.problems.at(1).text.contains(QStringLiteral("Office-Laser")));
    QCOMPARE(report.problems.at(2).check, PreflightCheck::NoBarcode);
}

QTEST_MAIN(TestPrintableArea)
#include "tst_printablearea.moc"
