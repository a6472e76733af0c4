#pragma once
// The typing rules of the six entry boxes: pasted line breaks become spaces and other control
// characters are dropped, and the maker and product-name boxes hold the user's own typing to
// their limits without ever cutting a longer text the program put in. Each box knows whether the
// user has changed it since the program set it.

#include "view/EntryView.h"

#include <QString>
#include <array>

class QLineEdit;

namespace shelflabels {

// How many characters the user may type into a box; 0: no limit.
int typingLimit(EntryBox box);

class EntryTyping {
public:
    explicit EntryTyping(const std::array<QLineEdit *, 6> &boxes) : m_boxes(boxes) {}

    // The program puts a text into a box, the caret at its start; from now on it counts as the
    // program's, even when the box showed it already (and then keeps its caret).
    void setText(EntryBox box, const QString &text);
    // The user has edited the box (typed, pasted, an input method committed): the rules apply
    // to the text it holds now.
    void edited(EntryBox box);
    bool editedByUser(EntryBox box) const { return m_edited[std::size_t(box)]; }
    // The box's own undo has gone back all the way: it shows what the program put in again.
    void undoneToProgramText(EntryBox box);

private:
    void replaceEdit(QLineEdit *edit, const QString &text, int cursor);

    std::array<QLineEdit *, 6> m_boxes;
    // Each box's text as the program set it or the rules last left it.
    std::array<QString, 6> m_lastText;
    std::array<bool, 6> m_edited{};
    bool m_applying = false;
};

}  // namespace shelflabels
