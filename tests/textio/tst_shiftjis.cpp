// Shift-JIS encoding and decoding, and the whole-file read and write around them.

#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace shelflabels;

class TestShiftJis : public QObject {
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void decodesBrokenBytesWithoutLosingDelimiters();
    void refusesAsStrictlyAfterARefusal();
    void refusesFilesLargerThanTheLimit();
    void writesAtomicallyOrReportsWhy();
};

void TestShiftJis::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");     // empty: refused
    QTest::addColumn<QString>("unencodable");  // the character reported as missing

    QTest::newRow("kana") << QStringLiteral("カナかな")
                          << QByteArray::fromHex("83 4a 83 69 82 a9 82 c8") << QString();
    QTest::newRow("kanji") << QStringLiteral("明朝") << QByteArray::fromHex("96 be 92 a9")
                           << QString();
    QTest::newRow("full-width") << QStringLiteral("ＭＳ１")
                                << QByteArray::fromHex("82 6c 82 72 82 50") << QString();
    QTest::newRow("half-width kana and ASCII")
        << QStringLiteral("ｶﾅ a,\"") << QByteArray::fromHex("b6 c5 20 61 2c 22") << QString();
    QTest::newRow("circled one (NEC row)")
        << QStringLiteral("①") << QByteArray::fromHex("87 40") << QString();
    QTest::newRow("taka (IBM row)")
        << QStringLiteral("髙") << QByteArray::fromHex("fb fc") << QString();
    QTest::newRow("wave dash mapped")
        << QStringLiteral("〜") << QByteArray::fromHex("81 60") << QString();
    QTest::newRow("minus sign mapped")
        << QStringLiteral("−5") << QByteArray::fromHex("81 7c 35") << QString();
    QTest::newRow("yen sign mapped")
        << QStringLiteral("¥") << QByteArray::fromHex("81 8f") << QString();
    QTest::newRow("em dash mapped")
        << QStringLiteral("—") << QByteArray::fromHex("81 5c") << QString();
    QTest::newRow("emoji refused")
        << QStringLiteral("品😀名") << QByteArray() << QStringLiteral("😀");
    QTest::newRow("e acute refused")
        << QStringLiteral("Café") << QByteArray() << QStringLiteral("é");
}

void TestShiftJis::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, unencodable);

    const std::optional<QByteArray> encoded = encodeShiftJis(text);
    const std::optional<QString> missing = firstUnencodableCharacter(text);
    if (bytes.isEmpty()) {
        QVERIFY(!encoded);
        QCOMPARE(missing.value_or(QString()), unencodable);
    } else {
        QVERIFY(!missing);
        QCOMPARE(encoded.value_or(QByteArray()).toHex(' '), bytes.toHex(' '));
        QCOMPARE(decodeShiftJis(bytes), mapToCp932LookAlikes(text));
    }
}

void TestShiftJis::decodesBrokenBytesWithoutLosingDelimiters()
{
    // A lead byte followed by a quote, a comma or a line end, a byte no table assigns, and a
    // lead byte cut off at the end: each becomes a replacement character and nothing after it
    // is swallowed.
    const QByteArray bytes = QByteArray::fromHex("82 22 61 82 2c 62 ff 82 0d 0a 82");
    const QString text = decodeShiftJis(bytes);
    QCOMPARE(text, QStringLiteral("\uFFFD\"a\uFFFD,b\uFFFD\uFFFD\r\n\uFFFD"));
}

void TestShiftJis::refusesAsStrictlyAfterARefusal()
{
    // The replacement character that broken bytes decode to is written as bytes that decode
    // to it again, so only the converter's own report keeps it out of a file; that report must
    // hold for every text, not only for the first refusal in the program's life.
    const QString replacement(QChar::ReplacementCharacter);
    for (int round = 0; round < 3; ++round) {
        QVERIFY(!encodeShiftJis(QStringLiteral("品😀名")));
        QVERIFY(!encodeShiftJis(replacement));
        QCOMPARE(firstUnencodableCharacter(QStringLiteral("品名") + replacement), replacement);
        QCOMPARE(encodeShiftJis(QStringLiteral("品名")).value_or(QByteArray()).toHex(' '),
                 QByteArray("95 69 96 bc"));
        QCOMPARE(decodeShiftJis(QByteArray::fromHex("95 69 ff")), QStringLiteral("品\uFFFD"));
    }
}

void TestShiftJis::refusesFilesLargerThanTheLimit()
{
    QTemporaryDir dir;
    const QString atLimit = dir.filePath(QStringLiteral("at.txt"));
    const QString overLimit = dir.filePath(QStringLiteral("over.txt"));
    for (const auto &[path, size] :
         {std::pair{atLimit, kMaxTextFileBytes}, std::pair{overLimit, kMaxTextFileBytes + 1}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(size));
    }
    QCOMPARE(readShiftJisFile(atLimit).status, TextFileStatus::Read);
    QCOMPARE(readShiftJisFile(overLimit).status, TextFileStatus::TooLarge);
    QCOMPARE(readShiftJisFile(dir.filePath(QStringLiteral("none.txt"))).status,
             TextFileStatus::Missing);
    QCOMPARE(readShiftJisFile(dir.path()).status, TextFileStatus::Unreadable);
}

void TestShiftJis::writesAtomicallyOrReportsWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    QVERIFY(!writeFileAtomically(path, "old"));
    QVERIFY(!writeFileAtomically(path, "new\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.txt")});

    // Root may write anywhere, but not below a regular file.
    const std::optional<QString> error =
        writeFileAtomically(path + QStringLiteral("/data.txt"), "x");
    QVERIFY(error);
    QVERIFY2(error->contains(QStringLiteral("書き込めませんでした")), qPrintable(*error));
}

QTEST_GUILESS_MAIN(TestShiftJis)
#include "tst_shiftjis.moc"
