// The label data file itself: the bytes written, what reading makes of files from this program,
// from people and from other programs, and the round trip.

#include "files/LabelFile.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "surface/SheetGeometry.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelflabels;

namespace {

// FIXTURES_DIR has to be a macro that expands to a string literal, since it is joined with "/" and
// wrapped in QStringLiteral at compile time. A name is appended as given, with no check that the
// file exists.
QString fixture(const QString &name) { return QStringLiteral(FIXTURES_DIR "/") + name; }

// A file that cannot be opened gives the same empty array as an empty file, so a comparison of two
// results says nothing about existence. Tests that care about that ask QFile::exists or compare
// with bytes known not to be empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile is closed when it goes out of scope, so the bytes are on disk by the time the caller
// reads the path. A failing QVERIFY in here marks the test as failed but returns from this helper
// alone; the calling test runs on.
void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// applyStartupDefaults fills a pattern and a sheet geometry together. The geometry is dropped, as
// the label file tests compare patterns alone.
LayoutPattern startupPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    applyStartupDefaults(pattern, geometry);
    return pattern;
}

// The block comes from the program's own writer, as text before any encoding, so the hand-built
// files below carry a block in the current format. Tests that damage it search for exact pieces of
// this text.
QString startupBlock()
{
    ItemWriter writer;
    writePatternBlock(writer, startupPattern());
    return writer.text;
}

// A record line of seven quoted items.
QString line(const QString &number, const LabelRecord &r = {})
{
    // The seven-argument arg() fills all places in one pass, so a percent sign in a record's text
    // is not taken for another place. Quotes are not escaped: a field that contains one would end
    // its item early, so callers pass texts without them. The default record gives six empty items
    // after the number.
    return QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\",\"%7\"")
        .arg(number, r.jan, r.maker, r.productName, r.spec, r.lot, r.price);
}

// The marker, the given record lines padded to 30 with lines naming no label, the block.
QString labelFileText(QStringList records, const QString &marker = QStringLiteral("\"ミルタ\""))
{
    // The list is a copy, so the caller's own is not lengthened. One given line gets 29 lines
    // numbered 0 behind it; a list that already has 30 is left alone.
    while (records.size() < kLabelCount)
        records.append(line(QStringLiteral("0")));
    // join() puts line ends between the records but none after the last, so that one is added by
    // hand before the block begins.
    return marker + QStringLiteral("\r\n") + records.join(QStringLiteral("\r\n"))
           + QStringLiteral("\r\n") + startupBlock();
}

// The labels that hold any text, as "n:jan|maker|productName|spec|lot|price", joined by ";".
QString describe(const std::array<LabelRecord, kLabelCount> &records)
{
    // A label equal to a default record is left out, which keeps expected strings down to the
    // labels a test cares about. Label n sits at index n - 1. A label 2 with nothing but the price
    // 98 becomes "2:|||||98": five bars between six fields, so an empty field still shows in which
    // place a text landed.
    QStringList out;
    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelRecord &r = records[std::size_t(n - 1)];
        if (r == LabelRecord{})
            continue;
        out.append(QStringLiteral("%1:%2").arg(n).arg(
            QStringList{r.jan, r.maker, r.productName, r.spec, r.lot, r.price}.join(u'|')));
    }
    return out.join(u';');
}

// Commas, kana, kanji, full-width forms, spaces kept, empty labels between, and a pattern with
// something changed on every line of its block.
void fillSample(LabelSheet &sheet, LayoutPattern &pattern)
{
    // The product name holds both a comma and a space after it. Unless the writer quotes the item,
    // the comma would split it in two and move every later item along by one.
    record(sheet, 1) = {QStringLiteral("4901234567894"), QStringLiteral("ﾐﾙﾀ食品"),
                        QStringLiteral("りんご, ふじ"),  QStringLiteral("１個"),
                        QStringLiteral("L-01"),          QStringLiteral("150")};
    // One filled field is enough to make the record differ from a default one, so label 2 counts
    // as filled even though its first five items are empty.
    record(sheet, 2) = {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                        QStringLiteral(""), QStringLiteral(""), QStringLiteral("98")};
    record(sheet, 7) = {
        QStringLiteral("45678901"), QStringLiteral("髙橋商店"), QStringLiteral("純米吟醸　生酒"),
        QStringLiteral("720ml"),    QStringLiteral(""),         QStringLiteral("1,280")};
    // Label 30 is the last one, next to the pattern block in the file. Its maker begins and ends
    // with a space, which a reader that trims items would lose, and its lot holds a comma.
    record(sheet, 30) = {QStringLiteral("490123456789"), QStringLiteral(" 右寄せ "),
                         QStringLiteral("①限定"),        QStringLiteral(""),
                         QStringLiteral("ロット,2"),     QStringLiteral("")};
    // This replaces whatever pattern the caller passed in, so the changes below always start from
    // the start-up values.
    pattern = startupPattern();
    pattern.adjustX = QStringLiteral("3");
    pattern.adjustY = QStringLiteral("-2");
    pattern.borderOn = kBorderOnText;
    pattern.borderColor = 0x00FF8000;
    // A reference into the pattern, not a copy: the assignments through it change the pattern
    // itself.
    ElementStyle &name = pattern.style(LabelElement::ProductName);
    name.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    name.bold = true;
    name.italic = true;
    name.underline = kUnderlineText;
    name.offsetX = -3;
    name.offsetY = 2;
    // The maker is the element hidden here, as its shown state is in the block. The barcode's is
    // not, so the sample changes the barcode's offset instead and leaves its shown state to the
    // tests that deal with it.
    pattern.style(LabelElement::Maker).shown = kHiddenText;
    pattern.style(LabelElement::Barcode).offsetX = 4;
    pattern.style(LabelElement::Yen).color = 0x000000FF;
}

}  // namespace

// Qt Test runs the private slots in the order declared, and runs a slot once for every row its
// _data partner adds. The slots share nothing but the folder m_dir, where each file name belongs
// to one test.
class TestLabelFile : public QObject {
    Q_OBJECT

private slots:
    void writesTheFileByteForByte();
    void roundTripsRecordsAndPattern();
    void untouchedTextsKeepTheirBytes();
    void refusesTextsShiftJisLacks();
    void failedWriteLeavesNothingBehind();
    void readsRecordLines_data();
    void readsRecordLines();
    void refusesFilesWithoutMarker_data();
    void refusesFilesWithoutMarker();
    void damagedFilesGiveWhatCouldBeRead();
    void loadsWithoutWindow();
    void readsEachFilesOwnBlock();
    void comparesAsTheFileHoldsIt_data();
    void comparesAsTheFileHoldsIt();

private:
    // Lives as long as the test object and is removed with it. Files made in a _data slot must
    // still be there when the rows run, which a folder local to that slot would not allow.
    QTemporaryDir m_dir;
};

// Compares against a stored file rather than against what the reader makes of the bytes, so a
// change made alike in writer and reader is still noticed. The empty problem is checked first,
// since a refused text would otherwise show up as a mere difference in bytes.
void TestLabelFile::writesTheFileByteForByte()
{
    LabelSheet sheet;
    record(sheet, 1).jan = QStringLiteral("4901234567894");
    record(sheet, 1).price = QStringLiteral("150");
    const EncodedLabelFile encoded = encodeLabelFile(sheet, startupPattern());
    QVERIFY(encoded.problem.isEmpty());
    QCOMPARE(encoded.bytes, fileBytes(fixture(QStringLiteral("files_golden.csv"))));
    // One line end after the marker and 30 after the records leave ten for the pattern block.
    QCOMPARE(encoded.bytes.count("\r\n"), 41);
    QVERIFY(encoded.bytes.endsWith("\r\n"));
}

// Goes from sheet to file to sheet and then to bytes again. The second encoding catches what a
// comparison of values cannot, such as a changed order or another way of quoting.
void TestLabelFile::roundTripsRecordsAndPattern()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    LabelSheet sheet;
    LayoutPattern pattern;
    fillSample(sheet, pattern);
    QVERIFY(writeLabelFile(path, sheet, pattern).written);

    // Read onto a pattern whose barcode is hidden: the block does not hold that state.
    LayoutPattern start = startupPattern();
    start.style(LabelElement::Barcode).shown = kHiddenText;
    const LabelFileContents read = readLabelFile(path, start);
    QCOMPARE(read.status, LabelFileStatus::Complete);
    // The described texts are compared first because a failure then prints both sides; the
    // comparison of the arrays that follows would say no more than false.
    QCOMPARE(describe(read.records), describe(sheet.records));
    QVERIFY(read.records == sheet.records);
    // Everything is expected from the written pattern except the barcode's shown state, which has
    // to come from the pattern that was read onto.
    LayoutPattern expected = pattern;
    expected.style(LabelElement::Barcode).shown = kHiddenText;
    QVERIFY(read.pattern == expected);

    // Written again, the file is the same to the last byte.
    LabelSheet again;
    // The records alone are taken over, without any bytes remembered from reading, so the equal
    // result comes from the encoder's own choice of forms.
    again.records = read.records;
    QCOMPARE(encodeLabelFile(again, read.pattern).bytes, fileBytes(path));
}

// Builds a file with the encoder, swaps one character per label for another byte form of the same
// character, and then follows those bytes through reading, an edit, a swap of labels and further
// encoding.
void TestLabelFile::untouchedTextsKeepTheirBytes()
{
    // Characters code page 932 holds in two or three byte forms: NEC-selected IBM (ED/EE rows),
    // IBM (FA-FC), NEC row 13. Each goes into the file in a form the encoder does not write.
    const QList<std::pair<QString, QList<QByteArray>>> forms = {
        {QStringLiteral("髙"), {"\xFB\xFC", "\xEE\xE0"}},
        {QStringLiteral("﨑"), {"\xFA\xB1", "\xED\x95"}},
        {QStringLiteral("Ⅰ"), {"\x87\x54", "\xFA\x4A"}},
        {QStringLiteral("ⅰ"), {"\xEE\xEF", "\xFA\x40"}},
        {QStringLiteral("∵"), {"\x81\xE6", "\x87\x9A", "\xFA\x5B"}},
        {QStringLiteral("≒"), {"\x81\xE0", "\x87\x90"}},
    };
    LabelSheet sheet;
    const LayoutPattern pattern = startupPattern();
    QByteArray bytes;
    {
        for (qsizetype i = 0; i < forms.size(); ++i) {
            // Label i + 1 gets character i of the table, followed by text that has no special
            // form. Later checks rely on that order: label 2 holds the second character and label
            // 3 the third.
            record(sheet, int(i) + 1).maker = forms.at(i).first + QStringLiteral("商店");
            record(sheet, int(i) + 1).productName = QStringLiteral("品%1").arg(i);
        }
        bytes = encodeLabelFile(sheet, pattern).bytes;
        QVERIFY(!bytes.isEmpty());
        for (const auto &[character, candidates] : forms) {
            // The encoder is asked for its form instead of the test naming it. The first candidate
            // that differs from it and still decodes to the same character is used, so a character
            // with three forms needs no special handling.
            const QByteArray usual = *encodeShiftJis(character);
            const auto other =
                std::find_if(candidates.cbegin(), candidates.cend(), [&](const QByteArray &b) {
                    return b != usual && decodeShiftJis(b) == character;
                });
            // This must come before the replacement, which dereferences the iterator. With no
            // other form found, the test ends here and names the character.
            QVERIFY2(other != candidates.cend(), qPrintable(character));
            QVERIFY(bytes.contains(usual));
            // Both forms take two bytes, so the file keeps its length and every later item its
            // position.
            bytes.replace(usual, *other);
        }
    }
    const QString path = m_dir.filePath(QStringLiteral("other-forms.csv"));
    putBytes(path, bytes);

    // Opened and saved again, untouched: the very bytes.
    LabelSheet opened;
    LayoutPattern openedPattern;
    // Without further arguments the bytes read are kept in the sheet, as the readBytes check
    // further down shows. The encoder needs them to give back the forms the file had.
    QCOMPARE(loadLabelFile(path, opened, openedPattern), LabelFileStatus::Complete);
    QCOMPARE(record(opened, 1).maker, QStringLiteral("髙商店"));
    QCOMPARE(encodeLabelFile(opened, openedPattern).bytes, bytes);
    // Read only to print: the same texts, without the bytes they were read from.
    LabelSheet printed;
    LayoutPattern printedPattern;
    QCOMPARE(loadLabelFile(path, printed, printedPattern, nullptr, ReadBytes::Dropped),
             LabelFileStatus::Complete);
    QVERIFY(printed.records == opened.records);
    QVERIFY(printedPattern == openedPattern);
    // Equal records and patterns do not tell the two ways of loading apart; the remembered bytes
    // do.
    QVERIFY(!opened.readBytes.isEmpty());
    QVERIFY(printed.readBytes.isEmpty());

    // One text edited: that one gets the encoder's bytes, every other keeps its own, also where
    // a label moved to another place.
    record(opened, 2).maker = QStringLiteral("﨑屋");
    // Label 20 was empty, so after the swap label 3 is empty and label 20 holds the third
    // character. Bytes remembered by label number would now be looked up in the wrong place.
    std::swap(record(opened, 3), record(opened, 20));
    // Expect two bytes less than in the file read: the edited maker shrinks from three characters,
    // six bytes, to two characters, four bytes. The swap moves bytes about without adding any.
    const QByteArray again = encodeLabelFile(opened, openedPattern).bytes;
    // Every untouched maker as the file had it, the edited one as the encoder writes it.
    for (qsizetype i = 0; i < forms.size(); ++i) {
        // Index 1 is label 2, whose maker was edited and may use the encoder's form.
        if (i == 1)
            continue;
        // The whole maker in the encoder's form must be absent from the result; finding it would
        // mean the remembered bytes were passed over for this text.
        const QByteArray usual = *encodeShiftJis(forms.at(i).first + QStringLiteral("商店"));
        // Encoding once more has to give the same bytes, so the remembered forms are not used up
        // by the first encoding.
        const QByteArray read = encodeLabelFile(opened, openedPattern).bytes;
        QVERIFY2(!again.contains(usual), qPrintable(forms.at(i).first));
        QCOMPARE(read, again);
    }
    QVERIFY(again.contains(*encodeShiftJis(QStringLiteral("﨑屋"))));
    // The lines of labels 3 and 20 changed places, each with its own bytes.
    QCOMPARE(again.size(), bytes.size() - (QByteArray("\xED\x95").size() + 4) + 4);
    // Reading the result back shows that the kept bytes still stand for the right texts and under
    // the right label numbers, which the byte checks above do not show.
    LabelSheet reread;
    LayoutPattern rereadPattern;
    const QString path2 = m_dir.filePath(QStringLiteral("other-forms-again.csv"));
    putBytes(path2, again);
    QCOMPARE(loadLabelFile(path2, reread, rereadPattern), LabelFileStatus::Complete);
    QCOMPARE(record(reread, 20).maker, forms.at(2).first + QStringLiteral("商店"));
    QCOMPARE(record(reread, 2).maker, QStringLiteral("﨑屋"));
}

// All texts are checked before the file on disk is touched, and the message names every label at
// fault rather than stopping at the first: labels 5 and 9 are both in it. The old content has to
// survive the refusal.
void TestLabelFile::refusesTextsShiftJisLacks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    putBytes(path, "old file");
    LabelSheet sheet;
    record(sheet, 5).productName = QStringLiteral("ケーキ🍰");
    record(sheet, 9).maker = QStringLiteral("Café");
    record(sheet, 12).spec = QStringLiteral("〜500g");  // mapped to its code page 932 look-alike

    const LabelFileWriteResult result = writeLabelFile(path, sheet, startupPattern());
    QVERIFY(!result.written);
    QVERIFY2(result.problem.contains(QStringLiteral("ラベル 5 の品名")),
             qPrintable(result.problem));
    QVERIFY(result.problem.contains(QStringLiteral("🍰")));
    QVERIFY(result.problem.contains(QStringLiteral("ラベル 9 のメーカー")));
    QVERIFY(!result.problem.contains(QStringLiteral("ラベル 12")));
    QCOMPARE(fileBytes(path), QByteArray("old file"));
}

// Two paths that cannot be created: one treats a regular file as a folder, the other lies in a
// folder that does not exist. Neither may leave a file, and the regular file in the way must keep
// its byte.
void TestLabelFile::failedWriteLeavesNothingBehind()
{
    QTemporaryDir dir;
    const QString regularFile = dir.filePath(QStringLiteral("plain"));
    putBytes(regularFile, "x");
    for (const QString &path : {regularFile + QStringLiteral("/sheet.csv"),
                                dir.filePath(QStringLiteral("missing/sheet.csv"))}) {
        const LabelFileWriteResult result = writeLabelFile(path, LabelSheet{}, startupPattern());
        QVERIFY(!result.written);
        QVERIFY(!result.problem.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(fileBytes(regularFile), QByteArray("x"));
}

// The first column is a whole file as text, the second the labels expected from it in the form
// describe() gives. Labels left out of the second column are expected to be empty.
void TestLabelFile::readsRecordLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("records");

    // These six texts and aText below must say the same; the comma in the product name checks in
    // passing that quoted items are not split.
    const LabelRecord a{QStringLiteral("4901234567894"), QStringLiteral("メーカー"),
                        QStringLiteral("品名, 大"),      QStringLiteral("規格"),
                        QStringLiteral("ロット"),        QStringLiteral("150")};
    const QString aText = QStringLiteral("4901234567894|メーカー|品名, 大|規格|ロット|150");

    QTest::newRow("marker without quotes")
        << labelFileText({line(QStringLiteral(" 1"), a)}, QStringLiteral("ミルタ"))
        << QStringLiteral("1:") + aText;
    QTest::newRow("placed by number, not position")
        << labelFileText({line(QStringLiteral(" 5"), a)}) << QStringLiteral("5:") + aText;
    // Any of these lines placed by mistake would add an entry to the described labels, as all of
    // them carry text. Label 2 at the end shows that reading goes on after the lines that were
    // passed over.
    QTest::newRow("0, 31, words and truth values name no label") << labelFileText(
        {line(QStringLiteral("0"), a), line(QStringLiteral("31"), a),
         line(QStringLiteral("abc"), a), line(QStringLiteral("-1"), a),
         QStringLiteral("#TRUE#,\"x\",\"\",\"\",\"\",\"\",\"\""), line(QStringLiteral(" 2"), a)})
                                                                 << QStringLiteral("2:") + aText;
    // The later record replaces the earlier one as a whole. Nothing of the first line is merged
    // in, so its price of 150 is gone although the second line has an empty price.
    QTest::newRow("a later line of the same number wins") << labelFileText(
        {line(QStringLiteral(" 3"), a),
         line(QStringLiteral(" 3"), {QStringLiteral(""), QStringLiteral(""), QStringLiteral("後"),
                                     QStringLiteral(""), QStringLiteral(""), QStringLiteral("")})})
                                                          << QStringLiteral("3:||後|||");
    // 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour; rounding halves up would
    // have put the first on label 3. 30.4 comes to 30 and so is still within range.
    QTest::newRow("numbers round half to even") << labelFileText(
        {line(QStringLiteral(" 2.5"), {QStringLiteral("x"), QStringLiteral(""), QStringLiteral(""),
                                       QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}),
         line(QStringLiteral("3.5"), {QStringLiteral("y"), QStringLiteral(""), QStringLiteral(""),
                                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}),
         line(QStringLiteral("30.4"),
              {QStringLiteral("z"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
               QStringLiteral(""), QStringLiteral("")})})
                                                << QStringLiteral("2:x|||||;4:y|||||;30:z|||||");
    // Twelve digits are not completed to thirteen, and a wrong last digit is not corrected: for
    // 490123456789 the check digit would be 4, while the second code ends in 0.
    QTest::newRow("JAN codes are read unchanged")
        << labelFileText(
               {line(QStringLiteral(" 1"),
                     {QStringLiteral("490123456789"), QStringLiteral(""), QStringLiteral(""),
                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("")}),
                line(QStringLiteral(" 2"),
                     {QStringLiteral("4901234567890"), QStringLiteral(""), QStringLiteral(""),
                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("")})})
        << QStringLiteral("1:490123456789|||||;2:4901234567890|||||");
    // Items that look like numbers or truth values stay text: 1.50 keeps its last zero, 0150 its
    // first, and nothing between two commas is an empty item.
    QTest::newRow("unquoted items keep their characters")
        << labelFileText({QStringLiteral(" 4,0123456789012,ACME,#TRUE#,1.50,,0150")})
        << QStringLiteral("4:0123456789012|ACME|#TRUE#|1.50||0150");
    // The line end is part of the quoted item, so the record goes on past it. Label 2 being read
    // in full shows that the reader finds its place again afterwards.
    QTest::newRow("a line break inside a quoted price stays in the price")
        << labelFileText(
               {line(QStringLiteral(" 1"),
                     {QStringLiteral(""), QStringLiteral(""), QStringLiteral("品名"),
                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("特価\r\n198")}),
                line(QStringLiteral(" 2"),
                     {QStringLiteral(""), QStringLiteral(""), QStringLiteral("次"),
                      QStringLiteral(""), QStringLiteral(""), QStringLiteral("")})})
        << QStringLiteral("1:||品名|||特価\r\n198;2:||次|||");
    QTest::newRow("line ends of LF alone")
        << labelFileText({line(QStringLiteral(" 1"), a)})
               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        << QStringLiteral("1:") + aText;
}

void TestLabelFile::readsRecordLines()
{
    QFETCH(QString, text);
    QFETCH(QString, records);
    // Read onto a default pattern, so the start-up values compared below must have come from the
    // block wherever the two differ.
    const LabelFileContents read = parseLabelFile(text, LayoutPattern{});
    QCOMPARE(read.status, LabelFileStatus::Complete);
    QCOMPARE(describe(read.records), records);
    QVERIFY(read.pattern == startupPattern());
}

// The reason column holds a part of the message, as the test looks for it inside the whole text.
// Files that are refused for their content share one message, while a missing file, a folder and
// an oversized file are each told apart.
void TestLabelFile::refusesFilesWithoutMarker_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");  // what the message for the clerk says
    const QString empty = m_dir.filePath(QStringLiteral("empty.csv"));
    putBytes(empty, {});
    // A hundred megabytes with no marker, which is not read into memory to find that out.
    const QString huge = m_dir.filePath(QStringLiteral("huge.csv"));
    {
        QFile f(huge);
        // resize() gives the file its length without writing the content piece by piece, which
        // keeps this row quick.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(100) * 1024 * 1024));
    }
    // Never created; the message is expected to name the path as the platform writes it, hence the
    // native separators.
    const QString gone = m_dir.filePath(QStringLiteral("gone.csv"));
    QTest::newRow("another program's CSV")
        << fixture(QStringLiteral("files_other_program.csv")) << kNotLabelFileMessage;
    QTest::newRow("empty file") << empty << kNotLabelFileMessage;
    QTest::newRow("missing file")
        << gone << QStringLiteral("「%1」が見つかりません。").arg(QDir::toNativeSeparators(gone));
    QTest::newRow("a folder") << m_dir.path() << QStringLiteral("はフォルダーです。");
    QTest::newRow("100 MB") << huge << QStringLiteral("大きすぎる");
    // Opens, but every read fails with an I/O error: the system's reason is passed on.
    QTest::newRow("unreadable") << QStringLiteral("/proc/self/mem")
                                << QStringLiteral("を読み込めませんでした。\n");
}

// A refusal returns the pattern that was passed in and no labels at all, so a caller can tell it
// from a damaged file, which gives back whatever was readable.
void TestLabelFile::refusesFilesWithoutMarker()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const LayoutPattern start = startupPattern();
    const LabelFileContents read = readLabelFile(path, start);
    QCOMPARE(read.status, LabelFileStatus::NotLabelFile);
    QVERIFY2(read.problem.contains(reason), qPrintable(read.problem));
    QCOMPARE(describe(read.records), QString());
    QVERIFY(read.pattern == start);
}

void TestLabelFile::damagedFilesGiveWhatCouldBeRead()
{
    LayoutPattern start = startupPattern();
    // Sets the starting pattern apart from the one in the files. Below, an adjustX of 7 means the
    // pattern was kept, and the start-up pattern means the block was taken over.
    start.adjustX = QStringLiteral("7");

    // Cut inside line 13: twelve whole labels, the start of the thirteenth, the pattern kept.
    LabelFileContents read = readLabelFile(fixture(QStringLiteral("files_truncated.csv")), start);
    QCOMPARE(read.status, LabelFileStatus::Damaged);
    // Index 11 is label 12, the last whole one. Index 12 is label 13, of which the items before
    // the cut are kept.
    QCOMPARE(read.records[11].productName, QStringLiteral("品名12"));
    QCOMPARE(read.records[11].price, QStringLiteral("112"));
    QCOMPARE(read.records[12].jan, QStringLiteral("4901234567813"));
    QCOMPARE(read.records[12].maker, QStringLiteral("メーカー"));
    QVERIFY(read.pattern == start);

    // Bytes that are no Shift-JIS: replacement characters, the rest of the file as it stands.
    read = readLabelFile(fixture(QStringLiteral("files_invalid_shiftjis.csv")), start);
    QCOMPARE(read.status, LabelFileStatus::Damaged);
    QCOMPARE(read.records[0].productName, QStringLiteral("りんご"));
    QVERIFY(read.records[1].productName.contains(QChar::ReplacementCharacter));
    // The block itself was readable, so the pattern is taken from it although the file counts as
    // damaged. Damage among the records does not by itself hold the pattern back.
    QVERIFY(read.pattern == startupPattern());

    // One item too many on a record line shifts everything after it.
    const QString shifted = labelFileText(
        {line(QStringLiteral(" 1"), {QStringLiteral("a"), QStringLiteral(""), QStringLiteral(""),
                                     QStringLiteral(""), QStringLiteral(""), QStringLiteral("")})
         + QStringLiteral(",\"extra\"")});
    QCOMPARE(parseLabelFile(shifted, start).status, LabelFileStatus::Damaged);
    // So does a second item on the marker line.
    QCOMPARE(parseLabelFile(labelFileText({}, QStringLiteral("\"ミルタ\",\"\"")), start).status,
             LabelFileStatus::Damaged);
    // A block with letters where a number belongs leaves the pattern as it was.
    QString badBlock = labelFileText({});
    // The text replaced must match the block exactly. Should the start-up font or size change,
    // nothing would be replaced, the file would read as complete and the next check would fail.
    badBlock.replace(QStringLiteral("\"品名\",\"ＭＳ 明朝\",11"),
                     QStringLiteral("\"品名\",\"ＭＳ 明朝\",big"));
    read = parseLabelFile(badBlock, start);
    QCOMPARE(read.status, LabelFileStatus::Damaged);
    QVERIFY(read.pattern == start);
}

// Loads three files into the same sheet one after another: a whole one, a damaged one and one that
// is refused. Each outcome has its own rule for the records and the title.
void TestLabelFile::loadsWithoutWindow()
{
    LabelSheet sheet;
    // Starting values that a load has to clear away: the current label goes back to 1, and the
    // maker of label 20 must vanish since the file has nothing there.
    sheet.current = 9;
    record(sheet, 20).maker = QStringLiteral("old");
    LayoutPattern pattern;
    const QString golden = fixture(QStringLiteral("files_golden.csv"));
    QCOMPARE(loadLabelFile(golden, sheet, pattern), LabelFileStatus::Complete);
    QCOMPARE(describe(sheet.records), QStringLiteral("1:4901234567894|||||150"));
    QCOMPARE(sheet.current, qint16(1));
    QCOMPARE(sheet.title, golden);
    QVERIFY(pattern == startupPattern());

    QCOMPARE(loadLabelFile(fixture(QStringLiteral("files_truncated.csv")), sheet, pattern),
             LabelFileStatus::Damaged);
    // After a damaged file the sheet bears no file name, though it now holds the labels that could
    // be read.
    QCOMPARE(sheet.title, kUntitled);

    // Taken after the damaged load, so the refused file is checked against a sheet that has
    // content to lose.
    const LabelSheet before = sheet;
    QCOMPARE(loadLabelFile(fixture(QStringLiteral("files_other_program.csv")), sheet, pattern),
             LabelFileStatus::NotLabelFile);
    QVERIFY(sheet.records == before.records);
    QCOMPARE(sheet.title, kUntitled);
}

void TestLabelFile::readsEachFilesOwnBlock()
{
    // Files read one after another, as a job of many files reads them: the same block again,
    // onto another pattern, a block changed in one item, a damaged one twice, the first again.
    LabelSheet sheet;
    LayoutPattern sample;
    fillSample(sheet, sample);
    LayoutPattern larger = sample;
    // Differs from the sample in this one item, so a block taken for one seen earlier would give
    // the wrong font size.
    larger.style(LabelElement::Price).fontSize = 24;
    // Both texts end in the start-up block and differ in their records. The patterns they are read
    // onto are the sample or made from it, so an untouched pattern is never mistaken for the one
    // in the block.
    const QString first = labelFileText({line(QStringLiteral(" 1"), record(sheet, 1))});
    const QString second = labelFileText({line(QStringLiteral(" 2"), record(sheet, 7))});
    QString damaged = first;
    damaged.replace(QStringLiteral("\"品名\",\"ＭＳ 明朝\",11"),
                    QStringLiteral("\"品名\",\"ＭＳ 明朝\",big"));
    LayoutPattern hiddenBars = sample;
    hiddenBars.style(LabelElement::Barcode).shown = kHiddenText;
    // The start-up values from the block together with the hidden state from the pattern read
    // onto: neither source alone gives this result.
    LayoutPattern expectedHidden = startupPattern();
    expectedHidden.style(LabelElement::Barcode).shown = kHiddenText;

    LabelFileContents read = parseLabelFile(first, sample);
    QCOMPARE(read.status, LabelFileStatus::Complete);
    QVERIFY(read.pattern == startupPattern());
    QCOMPARE(read.records[0].maker, record(sheet, 1).maker);
    // The same block behind other records, read onto a pattern whose bars are hidden: that
    // state comes from the pattern read onto, as the block does not hold it.
    read = parseLabelFile(second, hiddenBars);
    QCOMPARE(read.status, LabelFileStatus::Complete);
    QVERIFY(read.pattern == expectedHidden);
    QCOMPARE(describe(read.records),
             QStringLiteral("2:45678901|髙橋商店|純米吟醸　生酒|720ml||1,280"));
    // One item of the block changed.
    const QString path = m_dir.filePath(QStringLiteral("larger.csv"));
    QVERIFY(writeLabelFile(path, sheet, larger).written);
    read = readLabelFile(path, sample);
    QCOMPARE(read.status, LabelFileStatus::Complete);
    QVERIFY(read.pattern == larger);
    QVERIFY(readLabelFile(path, sample).pattern == larger);
    // The second pass makes sure that a block that failed once fails again and is not accepted
    // because it was seen before.
    for (int k = 0; k < 2; ++k) {
        read = parseLabelFile(damaged, sample);
        QCOMPARE(read.status, LabelFileStatus::Damaged);
        QVERIFY(read.pattern == sample);
    }
    read = parseLabelFile(first, sample);
    QCOMPARE(read.status, LabelFileStatus::Complete);
    QVERIFY(read.pattern == startupPattern());
    // The block cut short after the same beginning.
    read = parseLabelFile(first.left(first.size() - 40), sample);
    QCOMPARE(read.status, LabelFileStatus::Damaged);
    QVERIFY(read.pattern == sample);
}

// The rows state which differences count. Two sheets are the same if a file would hold the same
// for both, not if their values are equal in memory.
void TestLabelFile::comparesAsTheFileHoldsIt_data()
{
    QTest::addColumn<QString>("name");  // label 4's product name in the second sheet
    QTest::addColumn<QString>("barcodeShown");
    QTest::addColumn<qint16>("priceSize");
    QTest::addColumn<bool>("same");
    const QString name = QStringLiteral("\"特選\" りんご");
    const qint16 size = startupPattern().style(LabelElement::Price).fontSize;
    QTest::newRow("the same") << name << kShownText << size << true;
    QTest::newRow("a quote stored as its full-width form")
        << QStringLiteral("”特選” りんご") << kShownText << size << true;
    QTest::newRow("the barcode's shown state, which no file holds")
        << name << kHiddenText << size << true;
    QTest::newRow("a text") << QStringLiteral("\"特選\" みかん") << kShownText << size << false;
    // The addition gives an int, so the cast is needed: a row's value must have exactly the type
    // its column was declared with.
    QTest::newRow("a font size") << name << kShownText << qint16(size + 1) << false;
}

void TestLabelFile::comparesAsTheFileHoldsIt()
{
    QFETCH(QString, name);
    QFETCH(QString, barcodeShown);
    QFETCH(qint16, priceSize);
    QFETCH(bool, same);
    // Both sides start out alike, and the row then sets three values on the second one. Index 3 is
    // label 4. A row that repeats the first side's value leaves that item equal.
    LabelFileValues a{{}, startupPattern()};
    a.records[3].productName = QStringLiteral("\"特選\" りんご");
    LabelFileValues b = a;
    b.records[3].productName = name;
    b.pattern.style(LabelElement::Barcode).shown = barcodeShown;
    b.pattern.style(LabelElement::Price).fontSize = priceSize;
    QCOMPARE(sameInLabelFile(a, b), same);
    // Asked both ways round, as the answer must not depend on which sheet comes first.
    QCOMPARE(sameInLabelFile(b, a), same);
}

// Runs on a core application without a display, which is enough because nothing in this test opens
// a window.
QTEST_GUILESS_MAIN(TestLabelFile)
#include "tst_labelfile.moc"
