#include "files/LabelFile.h"

#include "pattern/PatternFile.h"
#include "textio/ItemReader.h"
#include "textio/ItemWriter.h"
#include "textio/Rounding.h"
#include "textio/ShiftJis.h"
#include "textio/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace shelflabels {

namespace {

constexpr int kRecordItems = 7;

struct RecordField {
    QString LabelRecord::*text;
    const char16_t *name;  // as the message about an unsavable character names it
};

// Items 2 to 7 of a record line, in file order (the lot comes before the price, unlike the boxes).
constexpr RecordField kRecordFields[] = {
    {&LabelRecord::jan, u"JANコード"},    {&LabelRecord::maker, u"メーカー"},
    {&LabelRecord::productName, u"品名"}, {&LabelRecord::spec, u"規格"},
    {&LabelRecord::lot, u"ロット"},       {&LabelRecord::price, u"売価"},
};

// " 1" to " 30": the space stands where a minus sign would, as the files have always had it.
QString labelNumberText(int n) { return u' ' + QString::number(n); }

// The label a record line names: the number its first item starts with, rounded half to even;
// 0 (no label) for a word, a truth value or a number outside 1 to 30.
int labelNumberOf(const Item &item)
{
    const double value = item.form == ItemForm::Number || item.form == ItemForm::Truth
                             ? itemNumber(item).value_or(0.0)
                             : leadingNumber(item.raw);
    const std::optional<int> rounded = roundedHalfEven<int>(value);
    return rounded && *rounded >= 1 && *rounded <= kLabelCount ? *rounded : 0;
}

ItemWriter writeLabelFileItems(const LabelSheet &sheet, const LayoutPattern &pattern)
{
    ItemWriter writer;
    writeTextItem(writer, kLabelFileMarker, QString());
    endItemLine(writer);
    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelRecord &rec = record(sheet, n);
        writeTextItem(writer, labelNumberText(n), QString());
        for (const RecordField &field : kRecordFields)
            writeTextItem(
                writer, rec.*field.text,
                QStringLiteral("ラベル %1 の%2").arg(n).arg(QString::fromUtf16(field.name)));
        endItemLine(writer);
    }
    writePatternBlock(writer, pattern);
    return writer;
}

}  // namespace

bool sameInLabelFile(const LabelFileValues &a, const LabelFileValues &b)
{
    // Values first: comparing them is cheap, and nearly always decides.
    for (std::size_t i = 0; i < a.records.size(); ++i)
        for (const RecordField &field : kRecordFields) {
            const QString &x = a.records[i].*field.text;
            const QString &y = b.records[i].*field.text;
            if (x != y && storableText(x) != storableText(y))
                return false;
        }
    if (a.pattern == b.pattern)
        return true;
    ItemWriter x;
    ItemWriter y;
    writePatternBlock(x, a.pattern);
    writePatternBlock(y, b.pattern);
    return x.text == y.text;
}

namespace {

// The file with the texts that were read in other byte forms written in those forms: the same
// lines as writeLabelFileItems writes, encoded item by item.
std::optional<QByteArray> encodeKeepingReadBytes(const LabelSheet &sheet,
                                                 const LayoutPattern &pattern)
{
    const auto encoded = [](const ItemWriter &writer) { return encodeShiftJis(writer.text); };
    ItemWriter head;
    writeTextItem(head, kLabelFileMarker, QString());
    endItemLine(head);
    std::optional<QByteArray> bytes = encoded(head);
    for (int n = 1; bytes && n <= kLabelCount; ++n) {
        const LabelRecord &rec = record(sheet, n);
        ItemWriter number;
        writeTextItem(number, labelNumberText(n), QString());
        const std::optional<QByteArray> first = encoded(number);
        if (!first)
            return std::nullopt;
        *bytes += *first;
        for (const RecordField &field : kRecordFields) {
            const QString text = storableText(rec.*field.text);
            const auto read = sheet.readBytes.constFind(text);
            const std::optional<QByteArray> item = read != sheet.readBytes.cend()
                                                       ? std::optional<QByteArray>(*read)
                                                       : encodeShiftJis(text);
            if (!item)
                return std::nullopt;
            *bytes += ",\"" + *item + '"';
        }
        *bytes += "\r\n";
    }
    ItemWriter block;
    writePatternBlock(block, pattern);
    const std::optional<QByteArray> rest = encoded(block);
    if (!bytes || !rest)
        return std::nullopt;
    return *bytes + *rest;
}

}  // namespace

EncodedLabelFile encodeLabelFile(const LabelSheet &sheet, const LayoutPattern &pattern)
{
    const ItemWriter writer = writeLabelFileItems(sheet, pattern);
    EncodedLabelFile encoded;
    if (!writer.unencodable.isEmpty()) {
        encoded.problem = unencodableMessage(writer);
        return encoded;
    }
    const std::optional<QByteArray> bytes = sheet.readBytes.isEmpty()
                                                ? encodeShiftJis(writer.text)
                                                : encodeKeepingReadBytes(sheet, pattern);
    if (!bytes) {
        // Every text passed the check above, so only the fixed parts could fail here.
        encoded.problem =
            QStringLiteral("Shift-JIS で保存できない文字があるため、保存しませんでした。");
        return encoded;
    }
    encoded.bytes = *bytes;
    return encoded;
}

LabelFileWriteResult writeLabelFile(const QString &path, const LabelSheet &sheet,
                                    const LayoutPattern &pattern)
{
    const EncodedLabelFile encoded = encodeLabelFile(sheet, pattern);
    if (!encoded.problem.isEmpty())
        return {false, encoded.problem};
    if (const std::optional<QString> failure = writeFileAtomically(path, encoded.bytes))
        return {false, *failure};
    return {true, {}};
}

namespace {

// The texts of one record line whose bytes differ from what the encoder gives them. line: the
// decoded characters [from, to) of the file holding the line; the texts are found there as the
// quoted items they were read from.
void keepReadBytes(const QString &text, qsizetype from, qsizetype to, const QList<Item> &items,
                   const QByteArray &bytes, std::optional<QList<qsizetype>> &offsets,
                   QHash<QString, QByteArray> &kept)
{
    qsizetype at = from;
    for (qsizetype i = 1; i < items.size(); ++i) {
        const Item &item = items.at(i);
        if (item.form != ItemForm::Quoted || item.raw.isEmpty())
            continue;
        const QString quoted = u'"' + item.raw + u'"';
        const qsizetype found = text.indexOf(quoted, at);
        if (found < 0 || found + quoted.size() > to)
            return;
        at = found + quoted.size();
        const std::optional<QByteArray> usual = encodeShiftJis(item.raw);
        // Offsets only once a text needs them: nearly every file holds none.
        if (!offsets)
            offsets = shiftJisByteOffsets(bytes);
        if (offsets->size() != text.size() + 1)
            return;
        const qsizetype first = offsets->at(found + 1);
        const QByteArray read = bytes.mid(first, offsets->at(found + 1 + item.raw.size()) - first);
        if (!usual || read != *usual)
            kept.insert(item.raw, read);
    }
}

// What a reading of items leaves in a cursor besides its position.
struct CursorFlags {
    bool ranShort = false;
    bool misaligned = false;
    bool afterComma = false;
    bool operator==(const CursorFlags &) const = default;
};

CursorFlags flagsOf(const ItemCursor &cursor)
{
    return {cursor.ranShort, cursor.misaligned, cursor.afterComma};
}

// The pattern block read as readPatternBlock reads it, true when it was whole. The files of a
// job mostly end in the same block: one that is the last one's again, read onto the same
// pattern from the same state, is taken from it (a many-file export read the same ten lines
// again for every page, a third of the reading).
bool readPatternBlockOnce(ItemCursor &cursor, LayoutPattern &pattern)
{
    struct Read {
        QString block;  // from the block's start to the file's end
        LayoutPattern start;
        CursorFlags before;
        bool ok = false;
        LayoutPattern pattern;  // as read, when ok
        qsizetype length = 0;   // of the text the reading took
        CursorFlags after;
    };
    thread_local std::optional<Read> last;
    const QStringView block = QStringView(cursor.text).mid(cursor.position);
    if (last && last->before == flagsOf(cursor) && last->block == block && last->start == pattern) {
        cursor.position += last->length;
        cursor.ranShort = last->after.ranShort;
        cursor.misaligned = last->after.misaligned;
        cursor.afterComma = last->after.afterComma;
        if (last->ok)
            pattern = last->pattern;
        return last->ok;
    }
    Read read;
    read.block = block.toString();
    read.start = pattern;
    read.before = flagsOf(cursor);
    const qsizetype from = cursor.position;
    read.ok = readPatternBlock(cursor, pattern).ok;
    read.pattern = pattern;
    read.length = cursor.position - from;
    read.after = flagsOf(cursor);
    last = std::move(read);
    return last->ok;
}

}  // namespace

LabelFileContents parseLabelFile(const QString &text, const LayoutPattern &startPattern,
                                 const QByteArray &bytes)
{
    // Bytes that the encoder gives back as they are hold no text of other byte forms.
    const bool otherForms = !bytes.isEmpty() && encodeShiftJis(text) != bytes;
    std::optional<QList<qsizetype>> offsets;
    LabelFileContents contents;
    contents.pattern = startPattern;
    ItemCursor cursor = itemCursorOver(text);

    const std::optional<Item> marker = readItem(cursor);
    if (!marker || marker->raw != kLabelFileMarker)
        return contents;
    bool damaged = !marker->endsLine;  // more on the marker line shifts every record

    for (int line = 1; line <= kLabelCount; ++line) {
        const qsizetype lineStart = cursor.position;
        const QList<Item> items = readItemLine(cursor, kRecordItems);
        if (items.isEmpty())
            break;
        const int n = labelNumberOf(items.first());
        if (n == 0)
            continue;
        // A line cut short by the end of the file still gives what it holds; the warning tells
        // the user the rest is missing.
        LabelRecord rec;
        for (qsizetype i = 1; i < items.size(); ++i)
            rec.*kRecordFields[i - 1].text = items.at(i).raw;
        contents.records[std::size_t(n - 1)] = rec;
        if (otherForms)
            keepReadBytes(text, lineStart, cursor.position, items, bytes, offsets,
                          contents.readBytes);
    }
    damaged = damaged || cursor.ranShort || cursor.misaligned;

    // The block is taken whole or not at all; a damaged one leaves the starting pattern.
    if (!readPatternBlockOnce(cursor, contents.pattern))
        damaged = true;
    // Bytes that are no Shift-JIS were read as replacement characters: that text is lost.
    if (cursor.text.left(cursor.position).contains(QChar::ReplacementCharacter))
        damaged = true;

    contents.status = damaged ? LabelFileStatus::Damaged : LabelFileStatus::Complete;
    return contents;
}

namespace {

// Why a file that could not be read is no label file: "no Mirta data" would send the clerk
// looking at the file's contents when the name or the folder is what is wrong.
QString unreadableReason(const QString &path, const TextFileContent &file)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (file.status) {
    case TextFileStatus::Missing:
        return QStringLiteral("「%1」が見つかりません。").arg(name);
    case TextFileStatus::TooLarge:
        return QStringLiteral(
                   "「%1」はラベルデータファイルにしては大きすぎるため、読み込みません。")
            .arg(name);
    case TextFileStatus::Unreadable:
        if (QFileInfo(path).isDir())
            return QStringLiteral(
                       "「%1」はフォルダーです。ラベルデータファイルを指定してください。")
                .arg(name);
        return QStringLiteral("「%1」を読み込めませんでした。\n%2").arg(name, file.errorText);
    case TextFileStatus::Read:
        break;
    }
    return kNotLabelFileMessage;
}

}  // namespace

LabelFileContents readLabelFile(const QString &path, const LayoutPattern &startPattern,
                                ReadBytes bytes)
{
    const TextFileContent file = readShiftJisFile(path);
    if (file.status != TextFileStatus::Read) {
        LabelFileContents none;
        none.pattern = startPattern;
        none.problem = unreadableReason(path, file);
        return none;
    }
    LabelFileContents contents = parseLabelFile(
        file.text, startPattern, bytes == ReadBytes::Kept ? file.bytes : QByteArray());
    if (contents.status == LabelFileStatus::NotLabelFile)
        contents.problem = kNotLabelFileMessage;
    return contents;
}

void applyLabelFile(const LabelFileContents &contents, LabelSheet &sheet, LayoutPattern &pattern)
{
    clearAllRecords(sheet);
    sheet.records = contents.records;
    sheet.readBytes = contents.readBytes;
    pattern = contents.pattern;
    sheet.current = 1;
}

LabelFileStatus loadLabelFile(const QString &path, LabelSheet &sheet, LayoutPattern &pattern,
                              QString *problem, ReadBytes bytes)
{
    const LabelFileContents contents = readLabelFile(path, pattern, bytes);
    if (contents.status == LabelFileStatus::NotLabelFile) {
        if (problem)
            *problem = contents.problem;
        return contents.status;
    }
    applyLabelFile(contents, sheet, pattern);
    sheet.title = contents.status == LabelFileStatus::Complete ? path : kUntitled;
    return contents.status;
}

}  // namespace shelflabels
