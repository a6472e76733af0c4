#include "window/EntryTyping.h"

#include <QLineEdit>
#include <algorithm>

namespace shelflabels {

namespace {

// Line breaks pasted into a box become spaces; other control characters are dropped.
QString cleanedText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char(' ');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else if (c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out;
}

// Characters as the user counts them: a character outside the BMP is one, not two.
qsizetype characterCount(const QString &text)
{
    return text.size()
           - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

}  // namespace

int typingLimit(EntryBox box)
{
    switch (box) {
    case EntryBox::Maker:
        return 6;
    case EntryBox::ProductName:
        return 13;
    case EntryBox::Jan:
    case EntryBox::Spec:
    case EntryBox::Lot:
    case EntryBox::Price:
        break;
    }
    return 0;
}

void EntryTyping::setText(EntryBox box, const QString &text)
{
    QLineEdit *edit = m_boxes[std::size_t(box)];
    // A box that shows the text already is left as it is: the caret of a clerk typing on there
    // stays where it was.
    if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(0);
    }
    m_lastText[std::size_t(box)] = text;
    m_edited[std::size_t(box)] = false;
}

void EntryTyping::undoneToProgramText(EntryBox box)
{
    m_lastText[std::size_t(box)] = m_boxes[std::size_t(box)]->text();
    m_edited[std::size_t(box)] = false;
}

void EntryTyping::edited(EntryBox box)
{
    // The box's own undo and redo edit it too; what they bring back already kept the rules.
    if (m_applying)
        return;
    m_edited[std::size_t(box)] = true;
    QLineEdit *edit = m_boxes[std::size_t(box)];
    const qsizetype limit = typingLimit(box);
    const QString raw = edit->text();
    QString text = cleanedText(raw);
    // The caret stays behind what was typed: a pasted line break made one space moves it less.
    qsizetype cursor = cleanedText(raw.left(edit->cursorPosition())).size();
    const qsizetype before = characterCount(m_lastText[std::size_t(box)]);
    const qsizetype length = characterCount(text);
    // The typing limit holds the user's own edits only; a longer text put in by the program
    // stays whole.
    if (limit > 0 && length > limit && length > before) {
        qsizetype excess = length - std::max(limit, before);
        qsizetype from = cursor;
        for (; excess > 0 && from > 0; --excess) {
            --from;
            // Never half of a character outside the BMP: it would be stored broken.
            if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
                --from;
        }
        text.remove(from, cursor - from);
        cursor = from;
    }
    if (text != raw)
        replaceEdit(edit, text, int(std::min(cursor, text.size())));
    m_lastText[std::size_t(box)] = text;
}

void EntryTyping::replaceEdit(QLineEdit *edit, const QString &text, int cursor)
{
    // setText would forget the box's undo history, and Ctrl+Z would then undo a step of the
    // sheet instead of this typing. The edit is taken back and its kept part put in its place
    // as one step of the box's own history.
    m_applying = true;
    if (edit->isUndoAvailable())
        edit->undo();
    edit->selectAll();
    edit->insert(text);
    m_applying = false;
    edit->setCursorPosition(cursor);
}

}  // namespace shelflabels
