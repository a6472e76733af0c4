// The comma-separated item syntax: reading item by item, the conversions where items are
// stored, and writing lines that every reader of the format reads back.

#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"

#include <QTest>

using namespace shelflabels;

namespace {

// "Q:" quoted, "N:" number, "T:" truth, "B:" bare, then the characters; "|" marks an item that
// ended its line.
QStringList describeAll(const QString &text)
{
    // The cursor holds the reading position and is advanced by readItem, so the loop below needs
    // nothing but this one object. It ends when readItem gives an empty optional.
    ItemCursor cursor = itemCursorOver(text);
    QStringList out;
    while (const std::optional<Item> item = readItem(cursor)) {
        // Indexed by the numeric value of the item's form, so this order has to follow the
        // ItemForm enumerators. Reordering them there would put wrong prefixes on the items here.
        // The 8 that closes a line comes out as "N:8|".
        static const char *const forms[] = {"Q:", "N:", "T:", "B:"};
        out << QLatin1String(forms[int(item->form)]) + item->raw
                   + (item->endsLine ? QStringLiteral("|") : QString());
    }
    return out;
}

// Reads just the first item and ignores whatever follows it. When there is no item to read, the
// result is a default-constructed Item, so the conversions can be tried on an empty text too.
Item itemFrom(const QString &text)
{
    ItemCursor cursor = itemCursorOver(text);
    return readItem(cursor).value_or(Item{});
}

}  // namespace

class TestItems : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: the _data slot fills the
    // table, then the test slot runs once for each row.
    void readsItems_data();
    void readsItems();
    void countsItemsAcrossLines();
    void converts_data();
    void converts();
    void takesTheLeadingNumber_data();
    void takesTheLeadingNumber();
    void writesLinesThatReadBack();
    void listsFieldsThatCannotBeEncoded();
};

void TestItems::readsItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("quoted with a comma inside")
        << QStringLiteral("\"ＭＳ, 明朝\",8\r\n")
        << QStringList{QStringLiteral("Q:ＭＳ, 明朝"), QStringLiteral("N:8|")};
    // The quotes decide between text and number, not the characters. The raw form is kept as
    // written, so 1e2 is not turned into 100.
    QTest::newRow("number where a text belongs")
        << QStringLiteral("\"3\",3,-3.5,1e2\r\n")
        << QStringList{QStringLiteral("Q:3"), QStringLiteral("N:3"), QStringLiteral("N:-3.5"),
                       QStringLiteral("N:1e2|")};
    QTest::newRow("truth values keep their kind")
        << QStringLiteral("#TRUE#,#FALSE#,\"#TRUE#\"\r\n")
        << QStringList{QStringLiteral("T:#TRUE#"), QStringLiteral("T:#FALSE#"),
                       QStringLiteral("Q:#TRUE#|")};
    // The tab and blanks around 12 go, while the blank within x y stays because only the ends of
    // an unquoted item are trimmed.
    QTest::newRow("blanks before items skipped, after unquoted ones dropped")
        << QStringLiteral(" \t\"a b\",\t 12 \t, x y \r\n")
        << QStringList{QStringLiteral("Q:a b"), QStringLiteral("N:12"), QStringLiteral("B:x y|")};
    // A lone CR ends a line just like LF or CRLF, and the end of the text counts as a line end,
    // hence the mark on 4.
    QTest::newRow("LF and CR line ends, no end after the last")
        << QStringLiteral("1,2\n3\r4")
        << QStringList{QStringLiteral("N:1"), QStringLiteral("N:2|"), QStringLiteral("N:3|"),
                       QStringLiteral("N:4|")};
    // Two commas make three items: an empty bare one before the first, the quoted empty one, and
    // an empty bare one that ends the line. The empty line and the line of two blanks add nothing
    // before 7.
    QTest::newRow("empty items; blank lines hold none")
        << QStringLiteral(",\"\",\r\n\r\n  \r\n7")
        << QStringList{QStringLiteral("B:"), QStringLiteral("Q:"), QStringLiteral("B:|"),
                       QStringLiteral("N:7|")};
    // Doubling a quote is no escape in this format. The item closes after 12, the rest up to the
    // comma is dropped, and x is still read as the next item.
    QTest::newRow("a double quote inside a text ends it")
        << QStringLiteral("\"12\"\" tall\",x\r\n")
        << QStringList{QStringLiteral("Q:12"), QStringLiteral("B:x|")};
    // The line end inside the quotes belongs to the text, so the first item carries no end mark.
    QTest::newRow("a quoted item runs across a line end")
        << QStringLiteral("\"two\r\nlines\",3\r\n")
        << QStringList{QStringLiteral("Q:two\r\nlines"), QStringLiteral("N:3|")};
    // Commas and line ends are swallowed up to the end of the text, including the final CRLF, and
    // the single item that results counts as ending its line.
    QTest::newRow("a missing closing quote runs to the end")
        << QStringLiteral("\"open,2\r\n3\r\n") << QStringList{QStringLiteral("Q:open,2\r\n3\r\n|")};
    // An item is a number only if the whole of it is one; a leading 12 is not enough here, unlike
    // in leadingNumber.
    QTest::newRow("letters in a number stay bare")
        << QStringLiteral("12a,0x1F,1.2.3\r\n")
        << QStringList{QStringLiteral("B:12a"), QStringLiteral("B:0x1F"),
                       QStringLiteral("B:1.2.3|")};
}

void TestItems::readsItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(describeAll(text), items);
}

void TestItems::countsItemsAcrossLines()
{
    // The first line is one item short: its line takes the first item of the next, which then
    // runs short in turn; the third line is read where it stands again.
    ItemCursor cursor =
        itemCursorOver(QStringLiteral("\"edited key\",1\r\n\"b\",2,3\r\n\"c\",4,5\r\n"));
    // Asking for three items takes "edited key" and 1 from the first line and b from the second.
    // The group does not end where a line ends, which sets misaligned, but it is complete, so
    // ranShort stays false.
    const QList<Item> first = readItemLine(cursor, 3);
    QCOMPARE(first.size(), 3);
    QCOMPARE(first[2].raw, QStringLiteral("b"));
    QVERIFY(cursor.misaligned);
    QVERIFY(!cursor.ranShort);
    // Reading goes on behind b, not at a new line: 2 and 3 are left of the second line, and c is
    // borrowed from the third.
    const QList<Item> second = readItemLine(cursor, 3);
    QCOMPARE(second.size(), 3);
    QCOMPARE(second[0].raw, QStringLiteral("2"));
    QCOMPARE(second[2].raw, QStringLiteral("c"));
    // Only 4 and 5 remain, so the list comes back shorter than asked. Callers have to check the
    // size or ranShort before indexing.
    QCOMPARE(readItemLine(cursor, 3).size(), 2);
    QVERIFY(cursor.ranShort);

    // With counts that match the lines neither flag is set, even once the last item has been read.
    // It takes one more read, finding nothing, to set ranShort, and a plain readItem does so as
    // well.
    ItemCursor aligned = itemCursorOver(QStringLiteral("1,2\r\n3,4\n"));
    QCOMPARE(readItemLine(aligned, 2).size(), 2);
    QCOMPARE(readItemLine(aligned, 2).size(), 2);
    QVERIFY(!aligned.misaligned);
    QVERIFY(!aligned.ranShort);
    QVERIFY(!readItem(aligned));
    QVERIFY(aligned.ranShort);
}

void TestItems::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("int16");  // "-" where it does not convert
    QTest::addColumn<QString>("int32");
    QTest::addColumn<QString>("truth");
    QTest::addColumn<QString>("asText");

    // Qt Test stores these plain literals as QString, matching the column type. The cells of a row
    // go in the order of the columns: text, int16, int32, truth, asText.
    QTest::newRow("integer") << "3"
                             << "3"
                             << "3"
                             << "true"
                             << "3";
    QTest::newRow("negative") << "-3"
                              << "-3"
                              << "-3"
                              << "true"
                              << "-3";
    QTest::newRow("zero") << "0"
                          << "0"
                          << "0"
                          << "false"
                          << "0";
    // 10.5 lies exactly between 10 and 11 and goes to the even 10; in the next row 11.5 goes up to
    // 12 by the same rule.
    QTest::newRow("half down to even") << "10.5"
                                       << "10"
                                       << "10"
                                       << "true"
                                       << "10.5";
    QTest::newRow("half up to even") << "11.5"
                                     << "12"
                                     << "12"
                                     << "true"
                                     << "11.5";
    QTest::newRow("negative half to even") << "-2.5"
                                           << "-2"
                                           << "-2"
                                           << "true"
                                           << "-2.5";
    // An unquoted number becomes text by way of its value, so 3.50 gives 3.5. The integers round
    // that same value, a tie between 3 and 4, to the even 4.
    QTest::newRow("number as text drops its zeros") << "3.50"
                                                    << "4"
                                                    << "4"
                                                    << "true"
                                                    << "3.5";
    QTest::newRow("16-bit bound") << "32767"
                                  << "32767"
                                  << "32767"
                                  << "true"
                                  << "32767";
    QTest::newRow("past 16 bits") << "32768"
                                  << "-"
                                  << "32768"
                                  << "true"
                                  << "32768";
    // The range is checked after rounding: 32767.5 becomes 32768, which is too large for 16 bits
    // but fits in 32.
    QTest::newRow("past 16 bits by rounding") << "32767.5"
                                              << "-"
                                              << "32768"
                                              << "true"
                                              << "32767.5";
    QTest::newRow("below 16 bits") << "-32769"
                                   << "-"
                                   << "-32769"
                                   << "true"
                                   << "-32769";
    QTest::newRow("past 32 bits") << "2147483648"
                                  << "-"
                                  << "-"
                                  << "true"
                                  << "2147483648";
    // The value is beyond the range of a double, so even the truth conversion fails. The text
    // conversion still works and keeps the characters as written.
    QTest::newRow("huge exponent") << "1e999"
                                   << "-"
                                   << "-"
                                   << "-"
                                   << "1e999";
    // Quoted text converts when it holds a number, with blanks around it allowed. As text it keeps
    // those blanks, since quoted characters are not trimmed.
    QTest::newRow("quoted number") << "\" 7 \""
                                   << "7"
                                   << "7"
                                   << "true"
                                   << " 7 ";
    QTest::newRow("letters") << "\"abc\""
                             << "-"
                             << "-"
                             << "-"
                             << "abc";
    QTest::newRow("bare letters") << "abc"
                                  << "-"
                                  << "-"
                                  << "-"
                                  << "abc";
    // An empty quoted text is not a number and does not convert, whereas the empty bare item in
    // the next row counts as zero and false.
    QTest::newRow("empty quoted") << "\"\""
                                  << "-"
                                  << "-"
                                  << "-"
                                  << "";
    QTest::newRow("empty bare") << ""
                                << "0"
                                << "0"
                                << "false"
                                << "";
    // True is -1 as an integer, not 1, and its text is the word True rather than the #TRUE# of the
    // file.
    QTest::newRow("true") << "#TRUE#"
                          << "-1"
                          << "-1"
                          << "true"
                          << "True";
    QTest::newRow("false") << "#FALSE#"
                           << "0"
                           << "0"
                           << "false"
                           << "False";
    // The word in quotes is accepted as a truth value but not as an integer, so it does not give
    // the -1 of an unquoted #TRUE#.
    QTest::newRow("true as a word") << "\"True\""
                                    << "-"
                                    << "-"
                                    << "true"
                                    << "True";
}

void TestItems::converts()
{
    QFETCH(QString, text);
    QFETCH(QString, int16);
    QFETCH(QString, int32);
    QFETCH(QString, truth);
    QFETCH(QString, asText);

    const Item item = itemFrom(text);
    // One lambda serves the three optional types and turns an empty optional into the "-" of the
    // table.
    const auto shown = [](const auto &value) {
        if (!value)
            return QStringLiteral("-");
        // Dereferencing gives a const reference, which decay_t strips so that the comparison with
        // bool can match. Without this branch a truth value would be printed as 1 or 0.
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, bool>)
            return *value ? QStringLiteral("true") : QStringLiteral("false");
        else
            return QString::number(*value);
    };
    QCOMPARE(shown(itemToInt16(item)), int16);
    QCOMPARE(shown(itemToInt32(item)), int32);
    QCOMPARE(shown(itemToBool(item)), truth);
    // The text conversion has no failing case to show, so its result is compared directly.
    QCOMPARE(itemToText(item), asText);
}

void TestItems::takesTheLeadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("label number") << " 5" << 5.0;
    QTest::newRow("tab and sign") << "\t-12" << -12.0;
    QTest::newRow("fraction") << " 2.5" << 2.5;
    // Reading stops at the first character that cannot continue the number, so trailing letters do
    // no harm. In "3e" the exponent has no digits, and the 3 alone counts.
    QTest::newRow("digits then letters") << "12abc" << 12.0;
    QTest::newRow("incomplete exponent") << "3e" << 3.0;
    // Without a leading number the result is 0, so a caller cannot tell such a text from a written
    // 0.
    QTest::newRow("a word") << "abc" << 0.0;
    QTest::newRow("a sign alone") << "-" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestItems::takesTheLeadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingNumber(text), value);
}

void TestItems::writesLinesThatReadBack()
{
    ItemWriter writer;
    // The reader ends a text at a double quote, so the writer replaces it with ”. The wave dash 〜
    // comes out as the fullwidth ～. The last argument names the field for the list of unencodable
    // characters.
    writeTextItem(writer, QStringLiteral("12\" 〜 a,b"), QStringLiteral("品名"));
    // A CRLF pair becomes one blank, and a lone LF or CR one blank each, so a text cannot break
    // its line.
    writeTextItem(writer, QStringLiteral("two\r\nlines\nhere\r"), QStringLiteral("規格"));
    writeNumberItem(writer, -3);
    writeNumberItem(writer, 2147483647);
    writeTruthItem(writer, true);
    writeTruthItem(writer, false);
    endItemLine(writer);
    // An empty text is written as a pair of quotes. Left bare, it would read back as a blank line,
    // which holds no item.
    writeTextItem(writer, QString(), QStringLiteral("ロット"));
    endItemLine(writer);

    QCOMPARE(writer.text,
             QStringLiteral("\"12” ～ a,b\",\"two lines here \",-3,2147483647,#TRUE#,#FALSE#\r\n"
                            "\"\"\r\n"));
    QVERIFY(writer.unencodable.isEmpty());
    QVERIFY(unencodableMessage(writer).isEmpty());

    // Reads the writer's own output back; asking for six items, as many as were written before
    // endItemLine, must leave the cursor aligned.
    ItemCursor cursor = itemCursorOver(writer.text);
    const QList<Item> line = readItemLine(cursor, 6);
    QVERIFY(!cursor.misaligned);
    QCOMPARE(line[0].raw, QStringLiteral("12” ～ a,b"));
    QCOMPARE(line[1].raw, QStringLiteral("two lines here "));
    QCOMPARE(itemToInt16(line[2]), std::optional<qint16>(-3));
    QCOMPARE(itemToBool(line[4]), std::optional<bool>(true));
    // value(0) gives a default item instead of indexing out of range should the list be empty.
    QCOMPARE(readItemLine(cursor, 1).value(0).form, ItemForm::Quoted);
}

void TestItems::listsFieldsThatCannotBeEncoded()
{
    ItemWriter writer;
    writeTextItem(writer, QStringLiteral("Café"), QStringLiteral("JANのフォント名"));
    writeTextItem(writer, QStringLiteral("明朝"), QStringLiteral("品名のフォント名"));
    writeTextItem(writer, QStringLiteral("😀"), QStringLiteral("x座標調整"));
    // Entries stand in writing order and name the field with only the offending character, é and
    // not Café. 明朝 adds none. The emoji, two UTF-16 units in a QString, is listed as one
    // character.
    QCOMPARE(writer.unencodable, (QStringList{QStringLiteral("JANのフォント名：「é」"),
                                              QStringLiteral("x座標調整：「😀」")}));
    const QString message = unencodableMessage(writer);
    QVERIFY(message.contains(QStringLiteral("JANのフォント名：「é」")));
    QVERIFY(message.contains(QStringLiteral("保存しませんでした")));
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestItems)
#include "tst_items.moc"
