// The pattern block byte for byte, data.txt at the Load, and the button pt保存.

#include "FakeEntryView.h"
#include "pattern/PatternCommands.h"
#include "pattern/PatternDefaults.h"
#include "pattern/PatternFile.h"
#include "surface/SheetGeometry.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace shelflabels;

namespace {

// A file that cannot be opened gives the same empty array as an empty one, so comparisons against
// known, non-empty bytes fail for a missing file too.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FIXTURES_DIR is a string literal set by the build and is joined with the slash at compile time.
// The name is Latin-1 only.
QByteArray fixture(const char *name)
{
    return fileBytes(QStringLiteral(FIXTURES_DIR "/") + QLatin1String(name));
}

// Opening with WriteOnly drops what the file held before. The QFile closes at the end of the
// function, so the bytes are on disk before the code under test opens the file.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The pattern right after a start without data.txt.
LayoutPattern startupPattern()
{
    LayoutPattern pattern;
    SheetGeometry geometry;
    // The defaults set an origin as well; it is dropped here because callers want just the
    // pattern.
    applyStartupDefaults(pattern, geometry);
    return pattern;
}

// Writes the block without a print origin and encodes it as the file would be. Text that Shift_JIS
// cannot hold gives an empty array, which then fails the comparison in the test.
QByteArray blockBytes(const LayoutPattern &pattern)
{
    ItemWriter writer;
    writePatternBlock(writer, pattern);
    return encodeShiftJis(writer.text).value_or(QByteArray());
}

// A pattern changed in every way the block can hold.
LayoutPattern changedPattern()
{
    LayoutPattern pattern = startupPattern();
    pattern.adjustX = QStringLiteral("3");
    // The adjustments are kept as text, so words as well as numbers have to survive the trip
    // through the file.
    pattern.adjustY = QStringLiteral("右へabc");
    pattern.borderOn = kBorderOnText;
    pattern.borderColor = 0x00FF8040;
    ElementStyle &maker = pattern.style(LabelElement::Maker);
    maker.fontName = QStringLiteral("ＭＳ Ｐゴシック");
    maker.fontSize = 14;
    maker.bold = true;
    maker.color = 0x0000FF00;
    maker.underline = kUnderlineText;
    maker.offsetX = -3;
    maker.offsetY = 2;
    ElementStyle &name = pattern.style(LabelElement::ProductName);
    name.italic = true;
    // The comma checks that a quoted item is not split at separators inside it.
    name.fontName = QStringLiteral("IPAGothic, Bold");
    name.shown = kHiddenText;
    // Neither of the two known words. It has to come back unchanged and not be turned into one of
    // them.
    pattern.style(LabelElement::Jan).shown = QStringLiteral("何か");
    // The two ends of the signed 16-bit range in which offsets are held.
    pattern.style(LabelElement::Barcode).offsetX = -32768;
    pattern.style(LabelElement::Barcode).offsetY = 32767;
    pattern.style(LabelElement::Yen).offsetY = -1;
    pattern.style(LabelElement::Price).color = 0x00FFFFFF;
    return pattern;
}

}  // namespace

// The tests work at three levels. Block tests pass bytes through ItemWriter, the Shift_JIS
// functions and ItemCursor without a file; load tests put a data.txt into temporary folders named
// by a PatternFileLocation; save tests answer the questions through FakeEntryView and then look at
// both the messages asked and the bytes on disk.
class TestPatternFile : public QObject {
    Q_OBJECT

private slots:
    void writesTheStartupBlockByteForByte();
    void roundTripsAChangedPattern();
    void readsOtherWritersBlocks();
    void refusesABrokenBlockWhole_data();
    void refusesABrokenBlockWhole();
    void loadsAtStartup_data();
    void loadsAtStartup();
    void loadPrefersTheUsersFileOverTheProgramsOne();
    void keepsTheFileInTheUsersConfigurationFolder();
    void takesAnUnreadableFileForADamagedOne();
    void savesAfterYes();
    void refusesTextsCodePage932Lacks();
    void reportsAFolderThatCannotBeWritten();
    void fullDiskKeepsTheOldFile();
    void keepsThePrintOrigin_data();
    void keepsThePrintOrigin();
    void shipsTheLayoutDefaultGives();
};

void TestPatternFile::writesTheStartupBlockByteForByte()
{
    const QByteArray golden = fixture("pattern_startup_block.txt");
    // Checks the fixture itself: these are the Shift_JIS bytes of the font name ＭＳ 明朝, and they
    // would be gone if an editor had saved the file in another encoding.
    QVERIFY(golden.contains(QByteArray::fromHex("82 6c 82 72 20 96 be 92 a9")));
    QCOMPARE(blockBytes(startupPattern()), golden);
}

void TestPatternFile::roundTripsAChangedPattern()
{
    const LayoutPattern written = changedPattern();
    ItemWriter writer;
    writePatternBlock(writer, written);
    // Nothing may be left unencodable, otherwise the encoded text dereferenced below would not be
    // there.
    QVERIFY(writer.unencodable.isEmpty());

    // What the block does not hold, the barcode's shown text and the origin, stays as it was.
    LayoutPattern read = startupPattern();
    // Set to the opposite of what the written pattern has, so a reader that touched this field
    // would be caught.
    read.style(LabelElement::Barcode).shown = kHiddenText;
    SheetGeometry geometry;
    ItemCursor cursor = itemCursorOver(decodeShiftJis(*encodeShiftJis(writer.text)));
    const PatternReadResult result = readPatternBlock(cursor, read);
    QVERIFY2(result.ok, qPrintable(result.problem));
    LayoutPattern expected = written;
    expected.style(LabelElement::Barcode).shown = kHiddenText;
    QCOMPARE(read, expected);
    QVERIFY(!isShown(read, LabelElement::Jan));  // a text other than the two hides
    QCOMPARE(geometry.originX, 21.5);
    // The reader took whole lines and did not ask for items beyond the end.
    QVERIFY(!cursor.misaligned && !cursor.ranShort);
}

void TestPatternFile::readsOtherWritersBlocks()
{
    // LF line ends and none after the last line, blanks before items, quoted numbers, fractions,
    // -1/0 for bold and italic, an edited key word and a font name with a comma.
    LayoutPattern pattern = startupPattern();
    ItemCursor cursor = itemCursorOver(decodeShiftJis(fixture("pattern_other_writer.txt")));
    const PatternReadResult result = readPatternBlock(cursor, pattern);
    QVERIFY2(result.ok, qPrintable(result.problem));
    QCOMPARE(pattern.adjustX, QStringLiteral("3"));
    QCOMPARE(pattern.adjustY, QStringLiteral("-2"));
    QVERIFY(isBorderOn(pattern));
    // 16711680 is 0xFF0000, written in the file as a plain decimal number.
    QCOMPARE(pattern.borderColor, 16711680);
    const ElementStyle &jan = pattern.style(LabelElement::Jan);
    QCOMPARE(jan.fontName, QStringLiteral("IPAGothic, Bold"));
    QCOMPARE(jan.fontSize, qint16(8));
    QVERIFY(jan.bold && !jan.italic);
    QVERIFY(!isShown(pattern, LabelElement::Jan));
    QCOMPARE(jan.offsetX, qint16(-4));
    QCOMPARE(pattern.style(LabelElement::Barcode).offsetY, qint16(-6));
    // This size and the 11.5 below tell half-to-even from other rules: rounding halves up would
    // make 10.5 into 11, and cutting off the fraction would make 11.5 into 11.
    QCOMPARE(pattern.style(LabelElement::Maker).fontSize, qint16(10));  // 10.5, half to even
    QVERIFY(isUnderlined(pattern, LabelElement::Maker));
    QCOMPARE(pattern.style(LabelElement::ProductName).fontSize, qint16(12));  // 11.5
    QVERIFY(pattern.style(LabelElement::ProductName).bold);
    QCOMPARE(pattern.style(LabelElement::Price).fontSize, qint16(48));
}

void TestPatternFile::refusesABrokenBlockWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");  // a piece of the message

    const QByteArray golden = fixture("pattern_startup_block.txt");
    // Makes a broken block by swapping one piece of the good one, with both pieces turned from
    // UTF-8 into Shift_JIS first. The assertion catches a piece that no longer occurs in the
    // fixture, where the row would otherwise test an intact block. replace() changes every
    // occurrence, so a piece should be long enough to hit the intended line.
    const auto edited = [&](const char *from, const char *to) {
        QByteArray bytes = golden;
        const QByteArray f = encodeShiftJis(QString::fromUtf8(from)).value();
        Q_ASSERT(bytes.contains(f));
        return bytes.replace(f, encodeShiftJis(QString::fromUtf8(to)).value());
    };
    QTest::newRow("truncated") << fixture("pattern_truncated.txt")
                               << QStringLiteral("7 行目の途中");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("1 行目の途中");
    QTest::newRow("letters for a size")
        << fixture("pattern_garbled.txt") << QStringLiteral("9 行目の 3 番目の項目「大」");
    // Sizes are held as signed 16-bit numbers, which end at 32767. The value must be refused, not
    // wrapped into a negative size.
    QTest::newRow("size past 16 bits")
        << edited("\"品名\",\"ＭＳ 明朝\",11", "\"品名\",\"ＭＳ 明朝\",40000")
        << QStringLiteral("6 行目の 3 番目");
    QTest::newRow("size 0") << edited("\"円\",\"ＭＳ 明朝\",12", "\"円\",\"ＭＳ 明朝\",0")
                            << QStringLiteral("10 行目の 3 番目");
    QTest::newRow("negative size") << edited("\"jan\",\"ＭＳ 明朝\",8", "\"jan\",\"ＭＳ 明朝\",-8")
                                   << QStringLiteral("3 行目の 3 番目");
    // 4294967295 is the largest unsigned 32-bit number, but colours are signed and end at
    // 2147483647.
    QTest::newRow("colour past 32 bits") << edited("\"縁取り\",\"カラーで縁取りする\",0",
                                                   "\"縁取り\",\"カラーで縁取りする\",4294967295")
                                         << QStringLiteral("2 行目の 3 番目");
    QTest::newRow("word for bold")
        << edited("\"規格\",\"ＭＳ 明朝\",9,#FALSE#", "\"規格\",\"ＭＳ 明朝\",9,bold")
        << QStringLiteral("7 行目の 4 番目");
    // The offset is the tenth item: the key word and nine values after it. Digits followed by a
    // unit are not accepted as a number.
    QTest::newRow("offset with letters")
        << edited("\"BARCODE\",0,0,0,0,0,0,0,0,0", "\"BARCODE\",0,0,0,0,0,0,0,0,1mm")
        << QStringLiteral("4 行目の 10 番目");
    // Built as UTF-8 because edited() expects that, and kept in a variable so that constData()
    // stays valid during the call. The expected message quotes just the beginning of the name.
    const QByteArray longFace = "\"規格\",\"" + QString(257, u'明').toUtf8() + '"';
    QTest::newRow("face name of 257 characters")
        << edited("\"規格\",\"ＭＳ 明朝\"", longFace.constData())
        << QStringLiteral("7 行目の 2 番目の項目「明明明");
    QTest::newRow("line with eleven items")
        << edited("\"品名\",", "\"品名\",\"extra\",") << QStringLiteral("6 行目の項目が 10 個");
    QTest::newRow("quote inside a text") << edited("\"ＭＳ 明朝\",9", "\"ＭＳ \"明朝, 太字\"\",9")
                                         << QStringLiteral("5 行目の項目が 10 個");
}

void TestPatternFile::refusesABrokenBlockWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);

    // The starting pattern differs from the start-up block in many fields, so values taken from
    // good lines ahead of the broken one would show in the last comparison. A refused block must
    // change nothing at all.
    const LayoutPattern before = changedPattern();
    LayoutPattern pattern = before;
    ItemCursor cursor = itemCursorOver(decodeShiftJis(bytes));
    const PatternReadResult result = readPatternBlock(cursor, pattern);
    QVERIFY(!result.ok);
    QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
    QCOMPARE(pattern, before);
}

void TestPatternFile::loadsAtStartup_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no data.txt
    // The status travels as an int, which QTest can store and print without registering the enum.
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("originX");
    QTest::addColumn<double>("originY");

    const QByteArray saved = blockBytes(changedPattern());
    QTest::newRow("missing") << QByteArray() << int(PatternLoadStatus::Missing) << 0.7 << 0.0;
    // The saved block carries no origin, so a file that reads well leaves the sheet at 21.5/18.5.
    // The rows without a usable file get the start-up origin 0.7/0.0 instead.
    QTest::newRow("present") << saved << int(PatternLoadStatus::Read) << 21.5 << 18.5;
    QTest::newRow("truncated") << fixture("pattern_truncated.txt")
                               << int(PatternLoadStatus::Damaged) << 0.7 << 0.0;
    QTest::newRow("garbled") << fixture("pattern_garbled.txt") << int(PatternLoadStatus::Damaged)
                             << 0.7 << 0.0;
    // Just the font names become UTF-8; the rest of the file keeps its Shift_JIS bytes. One
    // wrongly encoded name is enough for the file to count as damaged.
    QByteArray utf8 = fixture("pattern_startup_block.txt");
    utf8.replace(encodeShiftJis(QStringLiteral("ＭＳ 明朝")).value(),
                 QStringLiteral("ＭＳ 明朝").toUtf8());
    QTest::newRow("saved as UTF-8") << utf8 << int(PatternLoadStatus::Damaged) << 0.7 << 0.0;
    // The length is given because the bytes contain a zero, where a plain C string would end.
    QTest::newRow("binary") << QByteArray("\xff\xfe\x00\x01\x82", 5)
                            << int(PatternLoadStatus::Damaged) << 0.7 << 0.0;
}

void TestPatternFile::loadsAtStartup()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(double, originX);
    QFETCH(double, originY);

    QTemporaryDir config;
    // The program folder does not exist, so a pattern can come from the configuration folder alone
    // and the "missing" row really finds nothing.
    const PatternFileLocation location{config.path(), config.filePath(QStringLiteral("none"))};
    const QString path = patternFileSavePath(location);
    if (!bytes.isEmpty())
        putFile(path, bytes);
    QCOMPARE(patternFileExists(location), !bytes.isEmpty());

    // As the window's Load does it: fresh values, the origin for a file, then the pattern.
    LayoutPattern pattern;
    SheetGeometry geometry;
    const PatternLoadResult result = loadStartupPattern(pattern, geometry, location);
    QCOMPARE(int(result.status), status);
    QCOMPARE(geometry.originX, originX);
    QCOMPARE(geometry.originY, originY);

    LayoutPattern expected;
    if (result.status == PatternLoadStatus::Read) {
        expected = changedPattern();
        // The block holds just the offsets of the barcode. Its other fields keep the values of a
        // newly built pattern, because the start-up defaults are not applied when a file is read.
        expected.style(LabelElement::Barcode) = {};
        expected.style(LabelElement::Barcode).offsetX = -32768;
        expected.style(LabelElement::Barcode).offsetY = 32767;
        QVERIFY(result.message.isEmpty());
    } else {
        SheetGeometry unused;
        applyStartupDefaults(expected, unused);
    }
    QCOMPARE(pattern, expected);
    // A damaged file is reported with its full path and left as it was, so the user can still
    // rescue it. The program goes on with the start-up pattern.
    if (result.status == PatternLoadStatus::Damaged) {
        QVERIFY2(result.message.contains(QStringLiteral("初期設定のパターンで始めます")),
                 qPrintable(result.message));
        QVERIFY(result.message.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(fileBytes(path), bytes);
    }
}

void TestPatternFile::loadPrefersTheUsersFileOverTheProgramsOne()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config"))
            && QDir(dir.path()).mkpath(QStringLiteral("program")));
    const PatternFileLocation location{dir.filePath(QStringLiteral("config")),
                                       dir.filePath(QStringLiteral("program"))};
    const QString shipped = QDir(location.programDir).filePath(kPatternFileName);
    putFile(shipped, fixture("pattern_other_writer.txt"));

    LayoutPattern pattern;
    SheetGeometry geometry;
    // The user's folder is still empty, so the load falls back to the program's file.
    QCOMPARE(loadStartupPattern(pattern, geometry, location).path, shipped);
    QCOMPARE(pattern.adjustX, QStringLiteral("3"));

    // With both files present the user's one wins. adjustX tells them apart: 3 in the program's
    // file, 0 in the user's.
    putFile(patternFileSavePath(location), blockBytes(startupPattern()));
    const PatternLoadResult result = loadStartupPattern(pattern, geometry, location);
    QCOMPARE(result.path, patternFileSavePath(location));
    QCOMPARE(pattern.adjustX, QStringLiteral("0"));
}

void TestPatternFile::keepsTheFileInTheUsersConfigurationFolder()
{
    QTemporaryDir home;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // The location is worked out while XDG_CONFIG_HOME points at the temporary folder, and the
    // checks below use the stored result.
    const PatternFileLocation location = defaultPatternFileLocation();
    qputenv("XDG_CONFIG_HOME", before);
    QCOMPARE(location.configDir, home.filePath(QCoreApplication::applicationName()));
    QCOMPARE(location.programDir, QCoreApplication::applicationDirPath());
    QCOMPARE(patternFileSavePath(location),
             home.filePath(QCoreApplication::applicationName() + QStringLiteral("/data.txt")));
}

void TestPatternFile::takesAnUnreadableFileForADamagedOne()
{
    QTemporaryDir config;
    const PatternFileLocation location{config.path(), QString()};
    // A folder with the file's name exists but cannot be read as a file, whatever rights the tests
    // run with. It must count as damaged, with a message, and not as missing.
    QVERIFY(QDir(config.path()).mkdir(kPatternFileName));
    LayoutPattern pattern;
    SheetGeometry geometry;
    const PatternLoadResult result = loadStartupPattern(pattern, geometry, location);
    QCOMPARE(result.status, PatternLoadStatus::Damaged);
    QVERIFY(!result.message.isEmpty());
    QCOMPARE(pattern, startupPattern());
    QCOMPARE(geometry.originX, 0.7);
}

void TestPatternFile::savesAfterYes()
{
    QTemporaryDir dir;
    // The configuration folder does not exist yet on a first save.
    const PatternFileLocation location{dir.filePath(QStringLiteral("a/b")), QString()};
    FakeEntryView view;
    SheetGeometry geometry;
    geometry.originX = 19.5;
    geometry.originY = -1.25;

    // No answer has been prepared, and the save is taken as declined: one question is asked, false
    // comes back and no file appears.
    QVERIFY(!savePatternFile(changedPattern(), geometry, view, location));
    QCOMPARE(view.scripted.asked.size(), 1);
    QCOMPARE(view.scripted.asked[0].text, QStringLiteral("保存しますか？"));
    QVERIFY(!QFile::exists(patternFileSavePath(location)));

    // The block other writers read, with the origin in items they leave at 0.
    view.scripted.yesNoAnswers = {true};
    // Also creates the folders a and b, neither of which was there before.
    QVERIFY(savePatternFile(startupPattern(), geometry, view, location));
    QByteArray expected = fixture("pattern_startup_block.txt");
    // Item 4 turns from 0 to 1 to say that an origin follows, and the next two items hold it in
    // hundredths of a millimetre: 19.5 becomes 1950 and -1.25 becomes -125.
    expected.replace("\"0\",\"0\",0,0,0,", "\"0\",\"0\",1,1950,-125,");
    QCOMPARE(fileBytes(patternFileSavePath(location)), expected);
    QCOMPARE(view.scripted.asked.size(), 2);  // no message follows
    QVERIFY(view.surface.calls.isEmpty());    // nothing drawn
    QVERIFY(!view.focus);

    // After a restart every saved setting is back, and the sheet prints where it did.
    view.scripted.yesNoAnswers = {true};
    QVERIFY(savePatternFile(changedPattern(), geometry, view, location));
    // A new pattern and a new geometry stand for the restarted program, so whatever matches below
    // has come from the file.
    LayoutPattern pattern;
    SheetGeometry restarted;
    QCOMPARE(loadPatternAsAtStart(pattern, restarted, location).status, PatternLoadStatus::Read);
    // The block has no place for the barcode's font name, size and colour. They are filled in from
    // the expected pattern so that the comparison covers what the file does hold.
    pattern.style(LabelElement::Barcode).fontName =
        changedPattern().style(LabelElement::Barcode).fontName;
    pattern.style(LabelElement::Barcode).fontSize =
        changedPattern().style(LabelElement::Barcode).fontSize;
    pattern.style(LabelElement::Barcode).color =
        changedPattern().style(LabelElement::Barcode).color;
    QCOMPARE(pattern, changedPattern());
    QCOMPARE(restarted.originX, 19.5);
    QCOMPARE(restarted.originY, -1.25);
}

// A text the file's encoding cannot hold stops the save before the old file is touched. The
// message names the element, the field and the character, so the user knows what to change.
void TestPatternFile::refusesTextsCodePage932Lacks()
{
    QTemporaryDir dir;
    const PatternFileLocation location{dir.path(), QString()};
    const QByteArray old = fixture("pattern_other_writer.txt");
    putFile(patternFileSavePath(location), old);

    LayoutPattern pattern = startupPattern();
    pattern.style(LabelElement::Spec).fontName = QStringLiteral("Café Sans");
    pattern.adjustX = QStringLiteral("〜");  // mapped, so not reported
    FakeEntryView view;
    view.scripted.yesNoAnswers = {true};
    QVERIFY(!savePatternFile(pattern, SheetGeometry{}, view, location));

    // The question comes first and the error second, so the error is entry 1.
    QCOMPARE(view.scripted.asked.size(), 2);
    const AskedMessage &message = view.scripted.asked[1];
    QCOMPARE(message.kind, QStringLiteral("message"));
    QCOMPARE(message.title, QStringLiteral("エラー"));
    QVERIFY2(message.text.contains(QStringLiteral("規格のフォント名：「é」")),
             qPrintable(message.text));
    QVERIFY(!message.text.contains(QStringLiteral("x座標調整")));
    QCOMPARE(fileBytes(patternFileSavePath(location)), old);
}

void TestPatternFile::reportsAFolderThatCannotBeWritten()
{
    // The tests run as root, which may write anywhere except below a regular file.
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("file"));
    putFile(regular, "x");
    FakeEntryView view;
    // Two ways to fail: a folder that would have to be created below a regular file, and a regular
    // file in the place of the folder itself.
    for (const QString &configDir : {regular + QStringLiteral("/shelflabels"), regular}) {
        // Emptied for each round, so that the count of 2 and entry 1 belong to the current save.
        view.scripted.asked.clear();
        view.scripted.yesNoAnswers = {true};
        QVERIFY(!savePatternFile(startupPattern(), SheetGeometry{}, view,
                                 PatternFileLocation{configDir, QString()}));
        QCOMPARE(view.scripted.asked.size(), 2);
        QVERIFY2(view.scripted.asked[1].text.startsWith(
                     QStringLiteral("パターンを保存できませんでした。")),
                 qPrintable(view.scripted.asked[1].text));
        QCOMPARE(view.scripted.asked[1].icon, MessageIcon::Critical);
    }
    // The file that stood in the way keeps its content.
    QCOMPARE(fileBytes(regular), QByteArray("x"));
}

void TestPatternFile::fullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const PatternFileLocation location{dir.path(), QString()};
    const QByteArray old = fixture("pattern_other_writer.txt");
    putFile(patternFileSavePath(location), old);
    FakeEntryView view;
    view.scripted.yesNoAnswers = {true};
    {
        // Lives just for the inner block, so the simulated full disk is over before the checks and
        // the load that follow.
        const FullDiskForTesting fullDisk(100);
        QVERIFY(!savePatternFile(changedPattern(), SheetGeometry{}, view, location));
    }
    QCOMPARE(view.scripted.asked.size(), 2);
    const AskedMessage &message = view.scripted.asked[1];
    QCOMPARE(message.title, QStringLiteral("エラー"));
    QCOMPARE(message.icon, MessageIcon::Critical);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(patternFileSavePath(location))),
             qPrintable(message.text));
    // The message passes on the system's own words for ENOSPC, taken from strerror so that the
    // test works in any locale.
    QVERIFY2(message.text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(message.text));
    // The old bytes are all still there, so a save must not write over data.txt in place; a
    // half-written new version may not replace it either.
    QCOMPARE(fileBytes(patternFileSavePath(location)), old);
    // The next start still reads the pattern the file held, not the defaults.
    LayoutPattern pattern;
    SheetGeometry geometry;
    QCOMPARE(loadStartupPattern(pattern, geometry, location).status, PatternLoadStatus::Read);
}

void TestPatternFile::keepsThePrintOrigin_data()
{
    // Items 4 to 10 of the first line, that is, what comes after the key word and the two
    // adjustments.
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("originX");
    QTest::addColumn<double>("originY");
    // The origin is taken only where item 4 says it follows; anything else there is what other
    // writers leave, and the origin stays where the caller put it.
    QTest::newRow("other writers' zeros") << QByteArray("0,0,0,0,0,0,0") << false << 0.0 << 0.0;
    // Hundredths again: 1937 is 19.37 and -250 is -2.5.
    QTest::newRow("stored") << QByteArray("1,1937,-250,0,0,0,0") << true << 19.37 << -2.5;
    // An origin of 0/0 is a real place. It differs from other writers' zeros by the marker alone,
    // so the marker decides and not the values.
    QTest::newRow("stored at the corner") << QByteArray("1,0,0,0,0,0,0") << true << 0.0 << 0.0;
    QTest::newRow("unknown marker") << QByteArray("2,1937,-250,0,0,0,0") << false << 0.0 << 0.0;
    // The marker promises an origin but the number cannot be read. That drops the origin, while
    // the block as a whole is still accepted.
    QTest::newRow("letters") << QByteArray("1,abc,250,0,0,0,0") << false << 0.0 << 0.0;
}

void TestPatternFile::keepsThePrintOrigin()
{
    QFETCH(QByteArray, firstLine);
    QFETCH(bool, stored);
    QFETCH(double, originX);
    QFETCH(double, originY);

    QByteArray bytes = blockBytes(startupPattern());
    const QByteArray zeros = "\"0\",\"0\",0,0,0,0,0,0,0\r\n";
    // Makes sure the replacement below finds its target; without it each row would quietly test
    // the unedited block.
    QVERIFY(bytes.contains(zeros));
    bytes.replace(zeros, "\"0\",\"0\"," + firstLine + "\r\n");
    LayoutPattern pattern;
    ItemCursor cursor = itemCursorOver(decodeShiftJis(bytes));
    const PatternReadResult result = readPatternBlock(cursor, pattern);
    QVERIFY2(result.ok, qPrintable(result.problem));
    // The seven items have no effect on the pattern itself; the origin comes back separately in
    // the result.
    QCOMPARE(pattern, startupPattern());
    QCOMPARE(result.origin.has_value(), stored);
    // Without a stored origin there is nothing to write back or to place.
    if (!stored)
        return;
    QCOMPARE(*result.origin, (PrintOrigin{originX, originY}));

    // Written back item for item, and the Load puts the sheet there instead of at 21.5/18.5.
    ItemWriter writer;
    writePatternBlock(writer, pattern, result.origin);
    // Hundredths survive the way through double and back, so saving again without a change gives
    // the same bytes.
    QCOMPARE(encodeShiftJis(writer.text).value(), bytes);
    QTemporaryDir config;
    const PatternFileLocation location{config.path(), QString()};
    putFile(patternFileSavePath(location), bytes);
    SheetGeometry geometry;
    QCOMPARE(loadPatternAsAtStart(pattern, geometry, location).status, PatternLoadStatus::Read);
    QCOMPARE(geometry.originX, originX);
    QCOMPARE(geometry.originY, originY);
}

void TestPatternFile::shipsTheLayoutDefaultGives()
{
    // What pt保存 writes right after デフォルト on a fresh start, origin included, so that a
    // first start and デフォルト print in one place.
    LayoutPattern restored;
    SheetGeometry restoredAt;
    // Starts from a newly built pattern, as the load further down does. Fields the block leaves
    // out, such as the barcode's font, therefore agree on both sides and the patterns can be
    // compared whole.
    restoreDefaultPattern(restored, restoredAt);
    ItemWriter writer;
    writePatternBlock(writer, restored, PrintOrigin{restoredAt.originX, restoredAt.originY});
    // Compares with the data.txt in the source tree's data folder. A change to the restored
    // defaults or to the block's format means that file has to be written anew.
    const QString dataDir = QStringLiteral(FIXTURES_DIR "/../../data");
    QCOMPARE(fileBytes(dataDir + QStringLiteral("/data.txt")), encodeShiftJis(writer.text).value());

    // Found when neither the user nor the administrator has a data.txt of their own.
    QTemporaryDir config;
    // The third folder is the last resort: the first is empty and the second does not exist, so
    // the shipped file is the one found.
    const PatternFileLocation location{config.path(), config.filePath(QStringLiteral("none")),
                                       dataDir};
    LayoutPattern pattern;
    SheetGeometry geometry;
    const PatternLoadResult result = loadPatternAsAtStart(pattern, geometry, location);
    QCOMPARE(result.status, PatternLoadStatus::Read);
    QCOMPARE(pattern, restored);
    QCOMPARE(geometry.originX, restoredAt.originX);
    QCOMPARE(geometry.originY, restoredAt.originY);
}

// Needs no display, but still creates the QCoreApplication that the application name and folder
// are asked from.
QTEST_GUILESS_MAIN(TestPatternFile)
#include "tst_patternfile.moc"
