// The range of labels a print puts on the sheet, as a clerk types it, and the sheet that prints.

#include "print/LabelRange.h"

#include <QTest>

using namespace shelflabels;

namespace {

// Turns the flags into label numbers, in ascending order. Labels count from 1 and the flags from
// 0, so label 15 is read from index 14.
QList<int> numbers(const LabelSelection &labels)
{
    QList<int> selected;
    for (int n = 1; n <= kLabelCount; ++n)
        if (labels[std::size_t(n - 1)])
            selected.append(n);
    return selected;
}

}  // namespace

class TestLabelRange : public QObject {
    Q_OBJECT

private slots:
    void readsRanges_data();
    void readsRanges();
    void namesWhatCannotBeRead_data();
    void namesWhatCannotBeRead();
    void printsOnlyTheChosenLabels();
};

// Each row holds the typed text, the labels it selects and the shortest text for that selection,
// which is what labelRangeText must give back.
void TestLabelRange::readsRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<QString>("shortest");

    QTest::newRow("one") << QStringLiteral("15") << QList<int>{15} << QStringLiteral("15");
    QTest::newRow("range and one")
        << QStringLiteral("7-12, 15") << QList<int>{7, 8, 9, 10, 11, 12, 15}
        << QStringLiteral("7-12, 15");
    QTest::newRow("no blanks") << QStringLiteral("7-12,15") << QList<int>{7, 8, 9, 10, 11, 12, 15}
                               << QStringLiteral("7-12, 15");
    // Neighbouring numbers are joined however they were typed: 1 - 2 and 3 come back as 1-3.
    QTest::newRow("blanks everywhere")
        << QStringLiteral("  1 - 2 ,3 ") << QList<int>{1, 2, 3} << QStringLiteral("1-3");
    QTest::newRow("a range of one")
        << QStringLiteral("30-30") << QList<int>{30} << QStringLiteral("30");
    QTest::newRow("overlapping") << QStringLiteral("3-5, 4-6, 5") << QList<int>{3, 4, 5, 6}
                                 << QStringLiteral("3-6");
    // A selection keeps flags and no order, so 29, 1 comes back as 1, 29.
    QTest::newRow("out of order") << QStringLiteral("29, 1") << QList<int>{1, 29}
                                  << QStringLiteral("1, 29");
    QTest::newRow("leading zero") << QStringLiteral("07") << QList<int>{7} << QStringLiteral("7");
    QTest::newRow("full width") << QStringLiteral("７－１２，１５")
                                << QList<int>{7, 8, 9, 10, 11, 12, 15}
                                << QStringLiteral("7-12, 15");
    // The two range marks look alike but are different characters, the wave dash and the
    // full-width tilde; both must be read.
    QTest::newRow("Japanese separators")
        << QStringLiteral("1〜3、5～6") << QList<int>{1, 2, 3, 5, 6} << QStringLiteral("1-3, 5-6");
    QList<int> all;
    for (int n = 1; n <= kLabelCount; ++n)
        all.append(n);
    QTest::newRow("all") << QStringLiteral("1-30") << all << QStringLiteral("1-30");
}

void TestLabelRange::readsRanges()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, labels);
    QFETCH(QString, shortest);

    const LabelRangeResult result = parseLabelRange(text);
    QVERIFY2(result.ok(), qPrintable(result.problem));
    QCOMPARE(numbers(result.labels), labels);
    QCOMPARE(labelRangeText(result.labels), shortest);
    // The shortest text must itself parse to the same selection, so that showing it to the clerk
    // and reading it again changes nothing.
    QCOMPARE(parseLabelRange(shortest).labels, result.labels);
}

void TestLabelRange::namesWhatCannotBeRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");  // a piece of the message

    QTest::newRow("empty") << QString() << QStringLiteral("範囲が空です");
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("範囲が空です");
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("ラベル 0 はありません");
    QTest::newRow("past the sheet")
        << QStringLiteral("25-31") << QStringLiteral("ラベル 31 はありません");
    // The message is expected to hold the numbers in the right order, 7-12, not the text as typed.
    QTest::newRow("reversed") << QStringLiteral("12-7") << QStringLiteral("「7-12」");
    QTest::newRow("letters") << QStringLiteral("7-12, abc") << QStringLiteral("「abc」");
    QTest::newRow("open range") << QStringLiteral("7-") << QStringLiteral("「7-」");
    QTest::newRow("two hyphens") << QStringLiteral("1-2-3") << QStringLiteral("「1-2-3」");
    // A leading hyphen is neither a minus sign nor a range open at the start; the piece is quoted
    // whole.
    QTest::newRow("negative") << QStringLiteral("-3") << QStringLiteral("「-3」");
    QTest::newRow("fraction") << QStringLiteral("2.5") << QStringLiteral("「2.5」");
    QTest::newRow("doubled comma") << QStringLiteral("7,,8") << QStringLiteral("番号のない所");
    QTest::newRow("trailing comma") << QStringLiteral("7,") << QStringLiteral("番号のない所");
    // Too large for a 32-bit int, so it is quoted as typed, whereas 0 and 31 are named as labels
    // that do not exist.
    QTest::newRow("huge") << QStringLiteral("99999999999") << QStringLiteral("「99999999999」");
    // An Arabic-Indic three: a digit to Unicode but refused here, though full-width digits are
    // read.
    QTest::newRow("other digits") << QStringLiteral("٣") << QStringLiteral("「٣」");
}

void TestLabelRange::namesWhatCannotBeRead()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);

    const LabelRangeResult result = parseLabelRange(text);
    QVERIFY(!result.ok());
    QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
    // One bad piece empties the whole selection: 7-12, abc does not leave 7 to 12 chosen.
    QCOMPARE(result.labels, LabelSelection{});
}

void TestLabelRange::printsOnlyTheChosenLabels()
{
    LabelSheet sheet;
    // The number in each product name makes the records differ, so a record copied to the wrong
    // place is caught.
    for (int n = 1; n <= kLabelCount; ++n)
        record(sheet, n) = {QStringLiteral("4901234567894"),
                            QStringLiteral("M"),
                            QStringLiteral("P%1").arg(n),
                            {},
                            {},
                            QStringLiteral("100")};
    // Label 9 is outside the range 2-3, so this shows that the current label is kept even when its
    // own record is blanked.
    sheet.current = 9;
    const LabelSheet printed = withOnlyLabels(sheet, parseLabelRange(QStringLiteral("2-3")).labels);
    for (int n = 1; n <= kLabelCount; ++n)
        QCOMPARE(record(printed, n), n == 2 || n == 3 ? record(sheet, n) : LabelRecord{});
    QCOMPARE(printed.current, sheet.current);
    QCOMPARE(withOnlyLabels(sheet, allLabels()).records, sheet.records);
    QCOMPARE(numbers(onlyLabel(9)), QList<int>{9});
    // A number past the sheet selects nothing; it must not reach beyond the last flag.
    QCOMPARE(numbers(onlyLabel(31)), QList<int>{});
}

// Runs with a core application only, since parsing and copying records need no fonts or display.
QTEST_GUILESS_MAIN(TestLabelRange)
#include "tst_labelrange.moc"
