// The one rounding of the program: half to even, and what happens outside the target's range.

#include "textio/Rounding.h"

#include <QTest>
#include <limits>

using namespace shelflabels;

// Makes the optional known to Qt's meta-type system, through which Qt Test stores column values.
Q_DECLARE_METATYPE(std::optional<qint16>)

class TestRounding : public QObject {
    Q_OBJECT
private slots:
    void roundsHalfToEven_data();
    void roundsHalfToEven();
};

void TestRounding::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("clamped");                    // roundHalfEven
    QTest::addColumn<qint16>("clamped16");               // roundHalfEven16
    QTest::addColumn<std::optional<qint16>>("rounded");  // roundedHalfEven<qint16>

    // A quiet NaN compares false with everything, itself included, so range checks by comparison
    // do not catch it unless written with that in mind.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int intMin = std::numeric_limits<int>::min();
    const int intMax = std::numeric_limits<int>::max();
    QTest::newRow("2.5 to even below") << 2.5 << 2 << qint16(2) << std::optional<qint16>(2);
    QTest::newRow("3.5 to even above") << 3.5 << 4 << qint16(4) << std::optional<qint16>(4);
    QTest::newRow("-2.5 to even") << -2.5 << -2 << qint16(-2) << std::optional<qint16>(-2);
    QTest::newRow("2.6 to nearest") << 2.6 << 3 << qint16(3) << std::optional<qint16>(3);
    QTest::newRow("largest qint16")
        << 32767.4 << 32767 << qint16(32767) << std::optional<qint16>(32767);
    // The tie goes to the even 32768. That fits an int, is clamped to 32767 by the 16-bit
    // function, and leaves the optional empty.
    QTest::newRow("just past qint16")
        << 32767.5 << 32768 << qint16(32767) << std::optional<qint16>();
    QTest::newRow("far above") << 1e12 << intMax << qint16(32767) << std::optional<qint16>();
    QTest::newRow("far below") << -1e12 << intMin << qint16(-32768) << std::optional<qint16>();
    // Both clamping functions turn NaN into their type's minimum, the same result as for a value
    // far below; only the optional reports it as having no result.
    QTest::newRow("not a number") << nan << intMin << qint16(-32768) << std::optional<qint16>();
}

void TestRounding::roundsHalfToEven()
{
    QFETCH(double, value);
    // QTEST fetches the expected value from the named column itself, so only the input needs
    // QFETCH.
    QTEST(roundHalfEven(value), "clamped");
    QTEST(roundHalfEven16(value), "clamped16");
    QTEST(roundedHalfEven<qint16>(value), "rounded");
}

// No application object is created, as the roundings are plain functions.
QTEST_APPLESS_MAIN(TestRounding)
#include "tst_rounding.moc"
