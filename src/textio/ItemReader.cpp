/*
 * Cuts comma-separated text into items and turns each item into a number, a truth value or text.
 * One cursor carries the position through the text, so items must be read in order, and each read
 * leaves it just past the comma or line end it consumed. The reader also gives every item a form
 * (quoted, number, truth or bare), and the conversions choose their rule by that form. Bad input
 * shows as an empty optional or as a flag on the cursor; nothing here clears those flags again.
 * The lenient number parser at the end works on plain text and needs no cursor.
 */
#include "textio/ItemReader.h"

#include "textio/Rounding.h"

#include <QRegularExpression>
#include <cmath>

namespace shelflabels {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Steps over one line end of any of the three kinds.
void skipLineEnd(ItemCursor &cursor)
{
    const QString &t = cursor.text;
    // CR is tested before LF so that a CRLF pair counts as one line end, while two LFs remain two.
    if (cursor.position < t.size() && t.at(cursor.position) == u'\r')
        ++cursor.position;
    if (cursor.position < t.size() && t.at(cursor.position) == u'\n')
        ++cursor.position;
}

// After an item: the comma or line end that ends it. Returns whether it was a line end.
bool finishItem(ItemCursor &cursor)
{
    const QString &t = cursor.text;
    // Anything between a closing quote and the separator is dropped: "ab" x,5 gives ab and then 5.
    // An unquoted item already stops at its separator, so nothing is skipped for it.
    while (cursor.position < t.size() && t.at(cursor.position) != u','
           && !isLineEnd(t.at(cursor.position)))
        ++cursor.position;
    // The end of the text counts as a line end, so the last line needs no terminator.
    if (cursor.position >= t.size())
        return true;
    if (t.at(cursor.position) == u',') {
        ++cursor.position;
        return false;
    }
    skipLineEnd(cursor);
    return true;
}

const QRegularExpression &numberSyntax()
{
    static const QRegularExpression syntax(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return syntax;
}

std::optional<double> parseNumber(const QString &text)
{
    if (!numberSyntax().match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    // A well-formed number can still overflow: 1e999 becomes infinite and is refused, so the
    // reader classes it as bare.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

template <typename Int> std::optional<Int> toInteger(const Item &item)
{
    const std::optional<double> value = itemNumber(item);
    if (!value)
        return std::nullopt;
    return roundedHalfEven<Int>(*value);
}

}  // namespace

ItemCursor itemCursorOver(const QString &text)
{
    ItemCursor cursor;
    cursor.text = text;
    return cursor;
}

std::optional<Item> readItem(ItemCursor &cursor)
{
    const QString &t = cursor.text;
    // A comma promises an item even when only a line end follows it; a line with nothing on it
    // promises none.
    const bool itemPromised = cursor.afterComma;
    cursor.afterComma = false;
    for (;;) {
        while (cursor.position < t.size() && isBlank(t.at(cursor.position)))
            ++cursor.position;
        // With "1,\n2" the second read stops at the line end and yields an empty bare item; the
        // third read yields 2. Without a promise, blank lines are stepped over until an item or
        // the end of the text turns up.
        if (itemPromised || (cursor.position < t.size() && !isLineEnd(t.at(cursor.position))))
            break;
        if (cursor.position >= t.size()) {
            cursor.ranShort = true;
            return std::nullopt;
        }
        skipLineEnd(cursor);
    }

    Item item;
    if (cursor.position < t.size() && t.at(cursor.position) == u'"') {
        item.form = ItemForm::Quoted;
        const qsizetype start = ++cursor.position;
        // The text runs to the next double quote, across line ends: a line break that another
        // writer left inside a quoted text (a multi-line price box, say) belongs to that text,
        // and the items after it stay in step.
        while (cursor.position < t.size() && t.at(cursor.position) != u'"')
            ++cursor.position;
        item.raw = t.mid(start, cursor.position - start);
        if (cursor.position < t.size() && t.at(cursor.position) == u'"')
            ++cursor.position;
    } else {
        const qsizetype start = cursor.position;
        while (cursor.position < t.size() && t.at(cursor.position) != u','
               && !isLineEnd(t.at(cursor.position)))
            ++cursor.position;
        qsizetype end = cursor.position;
        // Only trailing blanks go; those inside the item stay.
        while (end > start && isBlank(t.at(end - 1)))
            --end;
        item.raw = t.mid(start, end - start);
        if (item.raw.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0
            || item.raw.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
            item.form = ItemForm::Truth;
        else if (parseNumber(item.raw))
            item.form = ItemForm::Number;
        else
            item.form = ItemForm::Bare;
    }
    item.endsLine = finishItem(cursor);
    // A comma that is the very last character still yields one more, empty item on the next read.
    cursor.afterComma = !item.endsLine;
    return item;
}

QList<Item> readItemLine(ItemCursor &cursor, int count)
{
    QList<Item> items;
    bool aligned = true;
    for (int i = 0; i < count; ++i) {
        std::optional<Item> item = readItem(cursor);
        if (!item)
            break;
        const bool last = i == count - 1;
        // Every item but the last must end at a comma, and the last at a line end. Asking for 3
        // items from "1,2\n3" still returns all three, but the 2 ends its line early and marks the
        // cursor misaligned.
        if (item->endsLine != last)
            aligned = false;
        items.append(*item);
    }
    if (!aligned)
        cursor.misaligned = true;
    return items;
}

std::optional<double> itemNumber(const Item &item)
{
    switch (item.form) {
    case ItemForm::Truth:
        // True counts as -1, not 1.
        return item.raw.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0 ? -1.0 : 0.0;
    case ItemForm::Bare:
        // Nothing between two commas counts as 0, whereas an empty quoted text falls through to
        // the parser and gives none.
        if (item.raw.isEmpty())
            return 0.0;
        [[fallthrough]];
    case ItemForm::Number:
    case ItemForm::Quoted:
        return parseNumber(item.raw.trimmed());
    }
    return std::nullopt;
}

std::optional<qint16> itemToInt16(const Item &item) { return toInteger<qint16>(item); }

std::optional<qint32> itemToInt32(const Item &item) { return toInteger<qint32>(item); }

std::optional<bool> itemToBool(const Item &item)
{
    if (item.form == ItemForm::Quoted || item.form == ItemForm::Bare) {
        const QString word = item.raw.trimmed();
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<double> value = itemNumber(item);
    if (!value)
        return std::nullopt;
    // Any number other than zero is true, so -1 and 0.5 both are.
    return *value != 0.0;
}

QString itemToText(const Item &item)
{
    switch (item.form) {
    case ItemForm::Number:
        // Adding zero turns -0 into 0.
        return QString::number(item.raw.toDouble() + 0.0, 'g', 15);
    case ItemForm::Truth:
        return *itemToBool(item) ? QStringLiteral("True") : QStringLiteral("False");
    case ItemForm::Quoted:
    case ItemForm::Bare:
        break;
    }
    return item.raw;
}

// Reads the number a text begins with and ignores the rest: " 3.5mm" gives 3.5, and a text with no
// leading number gives 0.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    const qsizetype start = i;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype j = from;
        while (j < text.size() && text.at(j) >= u'0' && text.at(j) <= u'9')
            ++j;
        return j;
    };
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype intEnd = digitsFrom(i);
    qsizetype end = intEnd;
    // Digits on either side of the point are enough, so "5." and ".5" both count, but a lone "."
    // or sign gives 0.
    bool anyDigit = intEnd > i;
    if (end < text.size() && text.at(end) == u'.') {
        const qsizetype fracEnd = digitsFrom(end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit)
        return 0.0;
    if (end < text.size() && (text.at(end) == u'e' || text.at(end) == u'E')) {
        qsizetype e = end + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        const qsizetype expEnd = digitsFrom(e);
        // The exponent is taken only if it has digits; "2em" therefore reads as 2.
        if (expEnd > e)
            end = expEnd;
    }
    const double value = text.mid(start, end - start).toDouble();
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace shelflabels
