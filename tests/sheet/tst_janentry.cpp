// The check-digit completion of a typed JAN code and the full-width digits an input method
// leaves behind.

#include "sheet/JanEntry.h"

#include <QTest>

using namespace shelflabels;

// Checks two string functions through data tables: each _data slot fills the rows that Qt Test
// feeds one by one to the slot of the same name. completeJanCheckDigit replaces the last of
// exactly 8 or 13 characters and returns the other lengths tried here as they came, while
// normaliseJanDigits turns full-width digits into ASCII. The two are tested apart, so completion
// alone may return a code of mixed widths.
class TestJanEntry : public QObject {
    Q_OBJECT

private slots:
    void completion_data();
    void completion();
    void normalisation_data();
    void normalisation();
};

void TestJanEntry::completion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");

    // The weights run 1,3,1,3 from the left over the first twelve digits: 490123456789 sums to
    // 126, and 4 brings it to 130.
    QTest::newRow("EAN-13 wrong last digit") << "4901234567890"
                                             << "4901234567894";
    QTest::newRow("EAN-13 already right") << "4901234567894"
                                          << "4901234567894";
    // A sum of 0 needs the digit 0, where 10 minus the remainder alone would give 10.
    QTest::newRow("EAN-13 sum multiple of ten") << "0000000000000"
                                                << "0000000000000";
    // With seven digits the weights start at 3: 4901234 sums to 43, so 7 completes it to 50.
    QTest::newRow("EAN-8 weights 3,1,...") << "49012340"
                                           << "49012347";
    // The last character is replaced whatever it is and takes no part in the sum.
    QTest::newRow("EAN-8 last char not a digit") << "4901234X"
                                                 << "49012347";
    QTest::newRow("letters count as 0") << "ABCDEFGHIJKLM"
                                        << "ABCDEFGHIJKL0";
    // The twelve leading characters stay full-width; just the new check digit is ASCII.
    QTest::newRow("full-width digits keep their value")
        << QString::fromUtf8("４９０１２３４５６７８９０")
        << QString::fromUtf8("４９０１２３４５６７８９") + QStringLiteral("4");
    QTest::newRow("12 digits unchanged") << "490123456789"
                                         << "490123456789";
    QTest::newRow("7 digits unchanged") << "4901234"
                                        << "4901234";
    QTest::newRow("14 digits unchanged") << "49012345678901"
                                         << "49012345678901";
    QTest::newRow("empty unchanged") << ""
                                     << "";
    // 13 characters, the last outside the BMP: one character, two UTF-16 units.
    QTest::newRow("last character a surrogate pair")
        << QString::fromUtf8("490123456789\xF0\x9F\x98\x80") << "4901234567894";
    // 12 characters in 13 UTF-16 units: not a 13-character code.
    QTest::newRow("12 characters in 13 units") << QString::fromUtf8("49012345678\xF0\x9F\x98\x80")
                                               << QString::fromUtf8("49012345678\xF0\x9F\x98\x80");
}

void TestJanEntry::completion()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QCOMPARE(completeJanCheckDigit(typed), completed);
}

void TestJanEntry::normalisation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("all ten full-width digits")
        << QString::fromUtf8("０１２３４５６７８９") << "0123456789";
    QTest::newRow("mixed widths") << QString::fromUtf8("49０1２") << "49012";
    // Full-width letters and the full-width space are kept, and the 1 alone changes.
    QTest::newRow("other full-width characters stay")
        << QString::fromUtf8("ＡＢ１　") << QString::fromUtf8("ＡＢ1　");
    QTest::newRow("ASCII untouched") << "4901234567890"
                                     << "4901234567890";
}

void TestJanEntry::normalisation()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    QCOMPARE(normaliseJanDigits(typed), normalised);
}

QTEST_APPLESS_MAIN(TestJanEntry)
#include "tst_janentry.moc"
