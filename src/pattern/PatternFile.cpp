/*
 * Turns a layout pattern into a block of ten lines with ten items each and back, and decides at
 * start which pattern file is read. Writing and reading share one element table, so its order
 * fixes which line belongs to which element. Reading works on copies: the first problem found in a
 * block rejects the whole of it and the caller's pattern is not touched by it. The startup load
 * then either takes over the block, with its print origin if it carries one, or falls back to the
 * startup defaults and reports a damaged file.
 */
#include "pattern/PatternFile.h"

#include "pattern/PatternDefaults.h"
#include "surface/SheetGeometry.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/Leftovers.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shelflabels {

namespace {

// One line for the print position, one for the border and one for each of the eight elements.
constexpr int kBlockLines = 10;
constexpr int kLineItems = 10;
// Item 4 of the first line: the origin follows in hundredths of a millimetre.
constexpr qint32 kOriginStored = 1;
const QString kNotANumber = QStringLiteral("が数値でないか、使える範囲を超えています。");

// Line keys in file order; they are written for other readers and never compared on reading.
const QString kAdjustKey = QStringLiteral("印字位置調整");
const QString kBorderKey = QStringLiteral("縁取り");

struct ElementLine {
    LabelElement element;
    QString key;
    QString name;  // how messages name the element
};

// The order is the file format: the reader picks the element by line number and ignores the key,
// so swapping two entries would give existing files' styles to the wrong elements.
const std::array<ElementLine, kElementCount> &elementLines()
{
    static const std::array<ElementLine, kElementCount> lines{{
        {LabelElement::Jan, QStringLiteral("jan"), QStringLiteral("JAN")},
        {LabelElement::Barcode, QStringLiteral("BARCODE"), QStringLiteral("バーコード")},
        {LabelElement::Maker, QStringLiteral("メーカー"), QStringLiteral("メーカー")},
        {LabelElement::ProductName, QStringLiteral("品名"), QStringLiteral("品名")},
        {LabelElement::Spec, QStringLiteral("規格"), QStringLiteral("規格")},
        {LabelElement::Lot, QStringLiteral("ロット"), QStringLiteral("ロット")},
        {LabelElement::Price, QStringLiteral("売価"), QStringLiteral("売価")},
        {LabelElement::Yen, QStringLiteral("円"), QStringLiteral("円")},
    }};
    return lines;
}

// An origin of 21.5 mm is written as 2150, and storedOrigin divides by 100 to get it back.
qint64 toHundredths(double mm) { return roundHalfEven(mm * 100); }

// Fills unused positions, because the reader refuses a line that has not exactly ten items.
void writeZeros(ItemWriter &writer, int count)
{
    for (int i = 0; i < count; ++i)
        writeNumberItem(writer, 0);
}

// Each branch must bring the line to eight items, so that the offsets land at positions 9 and 10,
// where readElementLine looks for them. The barcode gets there with its key and seven zeros; the
// price, which has a font but no underline toggle, puts a zero at position 8.
void writeElementLine(ItemWriter &writer, const ElementLine &line, const ElementStyle &style)
{
    writeTextItem(writer, line.key, line.name);
    if (!hasFont(line.element)) {
        writeZeros(writer, 7);
    } else {
        writeTextItem(writer, style.fontName, QStringLiteral("%1のフォント名").arg(line.name));
        writeNumberItem(writer, style.fontSize);
        writeTruthItem(writer, style.bold);
        writeTruthItem(writer, style.italic);
        writeNumberItem(writer, style.color);
        writeTextItem(writer, style.shown, QStringLiteral("%1の表示の状態").arg(line.name));
        if (hasUnderlineToggle(line.element))
            writeTextItem(writer, style.underline,
                          QStringLiteral("%1のアンダーラインの状態").arg(line.name));
        else
            writeNumberItem(writer, 0);
    }
    writeNumberItem(writer, style.offsetX);
    writeNumberItem(writer, style.offsetY);
    endItemLine(writer);
}

// One line of the block as read, with what is needed to say where it went wrong.
struct BlockLine {
    int number;  // 1..10 within the block
    QList<Item> items;
    QString problem;

    // Positions count from 1 as in the messages; the caller must have checked that the line has
    // ten items before asking for one.
    const Item &item(int position) const { return items[position - 1]; }

    void fail(int position, const QString &what)
    {
        // The message quotes the item, but never a whole screen of it.
        constexpr qsizetype kQuoted = 40;
        const QString raw = item(position).raw;
        // Only the first problem of a line is kept, so a later check that fails as a consequence
        // does not replace the real cause.
        if (problem.isEmpty())
            problem = QStringLiteral("%1 行目の %2 番目の項目「%3」%4")
                          .arg(number)
                          .arg(position)
                          .arg(raw.size() > kQuoted ? raw.left(kQuoted) + u'…' : raw, what);
    }
    // A failed conversion notes the problem and returns zero or false, so reading the line can go
    // on. The value means nothing until the caller has found the problem text empty.
    template <typename Value>
    Value convert(int position, std::optional<Value> (*conversion)(const Item &),
                  const QString &what)
    {
        const std::optional<Value> value = conversion(item(position));
        if (!value)
            fail(position, what);
        return value.value_or(Value{});
    }
    qint16 int16(int position) { return convert<qint16>(position, itemToInt16, kNotANumber); }
    qint32 int32(int position) { return convert<qint32>(position, itemToInt32, kNotANumber); }
    bool truth(int position)
    {
        return convert<bool>(position, itemToBool, QStringLiteral("が真偽値として読めません。"));
    }
    QString text(int position) const { return itemToText(item(position)); }
};

// Items 4 to 10 of the first line are read and ignored unless item 4 says that the origin
// follows; a value there that does not convert leaves the origin as the caller set it, as a
// block of another writer would.
std::optional<PrintOrigin> storedOrigin(const BlockLine &line)
{
    // An item that does not convert gives an empty optional, which never equals the marker, so it
    // too means that no origin is stored.
    if (itemToInt32(line.item(4)) != kOriginStored)
        return std::nullopt;
    const std::optional<qint32> x = itemToInt32(line.item(5));
    const std::optional<qint32> y = itemToInt32(line.item(6));
    if (!x || !y)
        return std::nullopt;
    return PrintOrigin{*x / 100.0, *y / 100.0};
}

PatternReadResult failedBlock(const QString &problem) { return {false, problem, std::nullopt}; }

// Fills the style from one line, leaving alone what the element does not have: for the barcode
// only items 9 and 10 are used, and for an element without an underline toggle item 8 is skipped.
void readElementLine(BlockLine &line, LabelElement element, ElementStyle &style)
{
    if (hasFont(element)) {
        style.fontName = line.text(2);
        // No face has a name this long, and the font matching behind every redraw takes time
        // that grows with the square of the name's length.
        if (style.fontName.size() > kMaxFaceNameLength)
            line.fail(2, QStringLiteral("はフォント名として長すぎます。"));
        style.fontSize = line.int16(3);
        // An unreadable size arrives here as 0 and fails again, but the message about the
        // conversion came first and stays.
        if (style.fontSize <= 0)
            line.fail(3, QStringLiteral("は文字の大きさとして使えません。"));
        style.bold = line.truth(4);
        style.italic = line.truth(5);
        style.color = line.int32(6);
        style.shown = line.text(7);
        if (hasUnderlineToggle(element))
            style.underline = line.text(8);
    }
    style.offsetX = line.int16(9);
    style.offsetY = line.int16(10);
}

}  // namespace

// The caller must check the writer for texts that could not be encoded before using the result.
void writePatternBlock(ItemWriter &writer, const LayoutPattern &pattern,
                       std::optional<PrintOrigin> origin)
{
    writeTextItem(writer, kAdjustKey, kAdjustKey);
    writeTextItem(writer, pattern.adjustX, QStringLiteral("x座標調整"));
    writeTextItem(writer, pattern.adjustY, QStringLiteral("y座標調整"));
    // Both branches end at ten items: the key and two texts, then either the marker, two
    // coordinates and four zeros, or seven zeros.
    if (origin) {
        writeNumberItem(writer, kOriginStored);
        writeNumberItem(writer, toHundredths(origin->x));
        writeNumberItem(writer, toHundredths(origin->y));
        writeZeros(writer, 4);
    } else {
        writeZeros(writer, 7);
    }
    endItemLine(writer);

    writeTextItem(writer, kBorderKey, kBorderKey);
    writeTextItem(writer, pattern.borderOn, QStringLiteral("縁取りの状態"));
    writeNumberItem(writer, pattern.borderColor);
    writeZeros(writer, 7);
    endItemLine(writer);

    for (const ElementLine &line : elementLines())
        writeElementLine(writer, line, pattern.style(line.element));
}

// Reads the block from the cursor onwards and assigns the pattern only after the tenth line has
// passed. The copy starts from the caller's pattern, so what the block does not hold, such as a
// font for the barcode, keeps its previous value.
PatternReadResult readPatternBlock(ItemCursor &cursor, LayoutPattern &pattern)
{
    LayoutPattern read = pattern;
    std::optional<PrintOrigin> origin;
    for (int number = 1; number <= kBlockLines; ++number) {
        BlockLine line{number, readItemLine(cursor, kLineItems), {}};
        // Must come before the loop below, which looks at ten items without checking again.
        if (line.items.size() < kLineItems)
            return failedBlock(
                QStringLiteral("%1 行目の途中でファイルが終わっています。").arg(number));
        for (int position = 1; position <= kLineItems; ++position) {
            // The line end has to follow the tenth item and no earlier one. A line of nine items
            // would otherwise borrow its tenth from the next line and shift the rest of the block.
            if (line.item(position).endsLine != (position == kLineItems))
                return failedBlock(QStringLiteral("%1 行目の項目が %2 個ではありません。")
                                       .arg(number)
                                       .arg(kLineItems));
        }
        if (number == 1) {
            read.adjustX = line.text(2);
            read.adjustY = line.text(3);
            origin = storedOrigin(line);
        } else if (number == 2) {
            read.borderOn = line.text(2);
            read.borderColor = line.int32(3);
        } else {
            const LabelElement element = elementLines()[std::size_t(number - 3)].element;
            readElementLine(line, element, read.style(element));
        }
        // Checked after each line, so the message names the earliest line that is wrong.
        if (!line.problem.isEmpty())
            return failedBlock(line.problem);
    }
    pattern = read;
    return {true, {}, origin};
}

PatternFileLocation defaultPatternFileLocation()
{
    // The data folder is given relative to the program's folder, so it does not depend on the
    // directory the program was started from.
    const QString programDir = QCoreApplication::applicationDirPath();
    return {QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), programDir,
            QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(SHELFLABELS_DATA_RELATIVE)))};
}

// Saving goes to the configuration folder even when the pattern was read from another one;
// patternFileToRead looks there first, so the saved file wins at the next start.
QString patternFileSavePath(const PatternFileLocation &location)
{
    return QDir(location.configDir).filePath(kPatternFileName);
}

void removeConfigLeftovers(const PatternFileLocation &location)
{
    if (location.configDir.isEmpty())
        return;
    // Goes by name: a file is removed only if it counts as a save leftover of one of the three
    // files listed here.
    removeLeftovers(location.configDir, [](const QString &name) {
        for (const QString &file :
             {kPatternFileName, QStringLiteral("settings.ini"), QStringLiteral("products.ini")})
            if (isSaveLeftoverOf(name, file))
                return true;
        return false;
    });
}

QString patternFileToRead(const PatternFileLocation &location)
{
    // The first folder that has the file decides. If that file turns out to be damaged, the later
    // folders are not tried.
    for (const QString &dir : {location.configDir, location.programDir, location.dataDir}) {
        // QDir takes an empty path as the current directory, so without this a data.txt lying
        // there by chance would be read.
        if (dir.isEmpty())
            continue;
        QString path = QDir(dir).filePath(kPatternFileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool patternFileExists(const PatternFileLocation &location)
{
    return !patternFileToRead(location).isEmpty();
}

// No file gives the startup defaults without a message, a good block replaces the pattern, and a
// file that cannot be used gives the defaults with a message for the user.
PatternLoadResult loadStartupPattern(LayoutPattern &pattern, SheetGeometry &geometry,
                                     const PatternFileLocation &location)
{
    PatternLoadResult result;
    result.path = patternFileToRead(location);
    if (result.path.isEmpty()) {
        applyStartupDefaults(pattern, geometry);
        return result;
    }
    const TextFileContent content = readShiftJisFile(result.path);
    QString problem;
    std::optional<PrintOrigin> origin;
    switch (content.status) {
    // The file was there when the path was looked up but has gone since, so this counts as having
    // none.
    case TextFileStatus::Missing:
        applyStartupDefaults(pattern, geometry);
        return result;
    case TextFileStatus::TooLarge:
        problem = QStringLiteral("パターンファイルにしては大きすぎます。");
        break;
    case TextFileStatus::Unreadable:
        problem =
            content.errorText.isEmpty() ? QStringLiteral("読み込めません。") : content.errorText;
        break;
    case TextFileStatus::Read: {
        ItemCursor cursor = itemCursorOver(content.text);
        // A second copy is needed because readPatternBlock may succeed and the check for
        // unreadable characters below may still reject the block.
        LayoutPattern read = pattern;
        const PatternReadResult block = readPatternBlock(cursor, read);
        problem = block.problem;
        origin = block.origin;
        // Bytes that are no Shift-JIS (a file saved as UTF-8, say) would come back as font names
        // and state texts nobody wrote; such a block counts as damaged too.
        if (problem.isEmpty()
            && cursor.text.left(cursor.position).contains(QChar::ReplacementCharacter))
            problem = QStringLiteral("Shift-JIS として読めない文字があります。");
        if (problem.isEmpty())
            pattern = read;
        break;
    }
    }
    // A block without an origin is still a good one; the sheet then prints where the caller's
    // geometry already says.
    if (problem.isEmpty()) {
        if (origin) {
            geometry.originX = origin->x;
            geometry.originY = origin->y;
        }
        result.status = PatternLoadStatus::Read;
        return result;
    }
    applyStartupDefaults(pattern, geometry);
    result.status = PatternLoadStatus::Damaged;
    result.message =
        QStringLiteral("保存してあるパターン「%1」を読み込めませんでした。\n%2\n"
                       "初期設定のパターンで始めます。ファイルはそのまま残してあります。")
            .arg(QDir::toNativeSeparators(result.path), problem);
    return result;
}

// Clears both values before loading, since the startup defaults leave the show and underline texts
// and the border colour alone and would let the previous ones through. The origin 21.5/18.5 mm set
// here survives only when a good file stores none; falling back to the defaults replaces it with
// 0.7/0.0.
PatternLoadResult loadPatternAsAtStart(LayoutPattern &pattern, SheetGeometry &geometry,
                                       const PatternFileLocation &location)
{
    pattern = LayoutPattern{};
    geometry = SheetGeometry{};
    geometry.originX = 21.5;
    geometry.originY = 18.5;
    PatternLoadResult result = loadStartupPattern(pattern, geometry, location);
    geometry.zoom = 0.5;
    return result;
}

}  // namespace shelflabels
