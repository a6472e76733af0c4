// The entry window as a quick clerk handles it: prices typed with the input method left on,
// the hints the boxes give the input method, clicks on the preview, the window's size.

#include "EntryWindowDriver.h"
#include "app/Startup.h"

#include <QTemporaryDir>

// QTest stores table values in QVariant, so EntryBox needs a metatype before the first addColumn
// or QFETCH that uses it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(EntryBox)

class TestWindowHandling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void priceStoredWithAsciiDigits_data();
    void priceStoredWithAsciiDigits();
    void boxesAskForLatinInput_data();
    void boxesAskForLatinInput();

private:
    QTemporaryDir m_config;
};

void TestWindowHandling::initTestCase()
{
    // Set before setUpApplication, so that the window size and other settings are kept in the
    // temporary folder.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    setUpApplication(*qApp);
}

void TestWindowHandling::priceStoredWithAsciiDigits_data()
{
    // Digits, comma and full stop become ASCII, so "１，９８０" is stored as "1,980". Everything else,
    // such as the full-width yen sign and leading spaces, must come through unchanged.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("full-width digits") << QStringLiteral("３９８") << QStringLiteral("398");
    QTest::newRow("with a full-width comma")
        << QStringLiteral("１，９８０") << QStringLiteral("1,980");
    QTest::newRow("with a full-width full stop")
        << QStringLiteral("１２．５") << QStringLiteral("12.5");
    QTest::newRow("mixed widths") << QStringLiteral("1９8") << QStringLiteral("198");
    QTest::newRow("other characters stay")
        << QStringLiteral("￥３９８より") << QStringLiteral("￥398より");
    QTest::newRow("no digits") << QStringLiteral("オープン価格") << QStringLiteral("オープン価格");
    QTest::newRow("half-width as typed") << QStringLiteral("  398") << QStringLiteral("  398");
}

void TestWindowHandling::priceStoredWithAsciiDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    EntryWindowDriver w;
    // Enter in the price box stores the price and moves on to label 2, so the result is read from
    // the record of label 1 and not from the box.
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(typed);
    QCOMPARE(record(w.form.sheet(), 1).price, stored);
    QCOMPARE(w.form.sheet().current, qint16(2));
    // The last label stays current: the box shows what was stored.
    w.showLabel(30);
    w.enterUntil(EntryBox::Price);
    w.typeAndEnter(typed);
    QCOMPARE(record(w.form.sheet(), 30).price, stored);
    QCOMPARE(w.text(EntryBox::Price), stored);
}

void TestWindowHandling::boxesAskForLatinInput_data()
{
    QTest::addColumn<EntryBox>("box");
    QTest::addColumn<bool>("latin");
    QTest::addColumn<bool>("digits");
    QTest::newRow("JAN") << EntryBox::Jan << true << true;
    QTest::newRow("maker") << EntryBox::Maker << false << false;
    QTest::newRow("product name") << EntryBox::ProductName << false << false;
    QTest::newRow("spec") << EntryBox::Spec << true << false;
    QTest::newRow("lot") << EntryBox::Lot << true << false;
    QTest::newRow("price") << EntryBox::Price << true << false;
}

void TestWindowHandling::boxesAskForLatinInput()
{
    QFETCH(EntryBox, box);
    QFETCH(bool, latin);
    QFETCH(bool, digits);
    EntryWindowDriver w;
    // What Qt hands the input method is the query answer, not the property alone.
    const auto hints = Qt::InputMethodHints(w.form.box(box)->inputMethodQuery(Qt::ImHints).toInt());
    // Each hint is one bit of the flags, and the mask tests it alone. Only JAN has both bits;
    // maker and product name must have neither, as they take Japanese text.
    QCOMPARE(bool(hints & Qt::ImhPreferLatin), latin);
    QCOMPARE(bool(hints & Qt::ImhDigitsOnly), digits);
}

QTEST_MAIN(TestWindowHandling)
#include "tst_windowhandling.moc"
