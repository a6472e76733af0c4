// The sheet's own invariants: clearing empties every slot and nothing else.

#include "sheet/LabelSheet.h"

#include <QTest>

using namespace shelflabels;

// Checks a LabelSheet directly, without window or document: what a new one starts with, and what
// clearAllRecords leaves alone after every record has been filled.
class TestLabelSheet : public QObject {
    Q_OBJECT
private slots:
    void clearAllRecordsEmptiesRecordsAndScratchOnly();
    void startsUntitledAtLabelOne();
};

void TestLabelSheet::clearAllRecordsEmptiesRecordsAndScratchOnly()
{
    LabelSheet sheet;
    // Labels are numbered from 1 to kLabelCount inclusive, and each field gets a text, so that one
    // left behind would break the comparison with an empty LabelRecord.
    for (int n = 1; n <= kLabelCount; ++n) {
        record(sheet, n) = {QStringLiteral("4901234567894"),
                            QStringLiteral("M"),
                            QStringLiteral("P"),
                            QStringLiteral("S"),
                            QStringLiteral("L"),
                            QStringLiteral("100")};
    }
    // Neither value is what a new sheet starts with, so a reset to the defaults would show.
    sheet.current = 17;
    sheet.title = QStringLiteral("/tmp/a.csv");
    clearAllRecords(sheet);
    for (int n = 1; n <= kLabelCount; ++n)
        QCOMPARE(record(sheet, n), LabelRecord{});
    QCOMPARE(sheet.current, qint16(17));
    QCOMPARE(sheet.title, QStringLiteral("/tmp/a.csv"));
}

void TestLabelSheet::startsUntitledAtLabelOne()
{
    const LabelSheet sheet;
    QCOMPARE(sheet.current, qint16(1));
    QCOMPARE(windowCaption(sheet.title), QStringLiteral("ミルタ入力画面  無題"));
}

QTEST_APPLESS_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
