#pragma once
// The comma-separated item syntax of the pattern block and the label data files, read item by
// item rather than line by line: a short or long line shifts the items after it, as the files
// of other writers expect.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace shelflabels {

// The form an item was read in; it decides how the item converts where it is stored.
enum class ItemForm {
    Quoted,  // "text": the quotes removed
    Number,  // an unquoted decimal number, kept as its characters
    Truth,   // #TRUE# or #FALSE#
    Bare,    // any other unquoted item, the empty item included
};

struct Item {
    ItemForm form = ItemForm::Bare;
    // The characters read, for unquoted items without trailing blanks: what a field that is read
    // as text whatever its form (the price of a record, say) takes.
    QString raw;
    bool endsLine = false;  // ended by a line end or the end of the text, not by a comma
};

// Where reading stands in a decoded text, and what went wrong on the way.
struct ItemCursor {
    QString text;
    qsizetype position = 0;
    bool ranShort = false;    // an item was asked for after the last one
    bool misaligned = false;  // some line read with readItemLine did not end after its items
    bool afterComma = false;  // the last item ended at a comma, so another one follows
};

ItemCursor itemCursorOver(const QString &text);

// The next item; empty (and ranShort set) when the text holds no more. Line ends may be
// CR LF, LF or CR; blank lines hold no item.
std::optional<Item> readItem(ItemCursor &cursor);

// count items for one line of the file. Fewer items than count set ranShort; a line end before
// the last of them, or none right after it, sets misaligned. The items are taken across line
// ends regardless, which is how the files are read.
QList<Item> readItemLine(ItemCursor &cursor, int count);

// Conversions where an item is stored. Numbers round half to even; a value outside the
// target's range, or letters where a number belongs, give an empty result.
std::optional<double> itemNumber(const Item &item);  // #TRUE# is -1, #FALSE# 0, the empty bare 0
std::optional<qint16> itemToInt16(const Item &item);
std::optional<qint32> itemToInt32(const Item &item);
std::optional<bool> itemToBool(const Item &item);  // a number is true unless it is 0
// A text keeps its characters, a number becomes its decimal text ("3.50" -> "3.5"), a truth
// value "True" or "False".
QString itemToText(const Item &item);

// The number a text starts with, leading blanks skipped, 0 when it starts with none
// (" 5" -> 5, "12abc" -> 12, "x" -> 0).
double leadingNumber(const QString &text);

}  // namespace shelflabels
