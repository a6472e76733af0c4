#pragma once
// What the commands may ask of the label entry window: its dialogs, the box texts, where the
// focus ends. What a command changes in the document, the print check's marks, notices and
// 前候補 included, the window shows from the document's signals.

#include <QString>

namespace shelflabels {

class Dialogs;

// The six entry boxes, in the order Enter walks through them, named after the field each shows;
// their widgets are Text1, Text2, Text3, Text4, Text6 and Text5 in the same order.
enum class EntryBox { Jan, Maker, ProductName, Spec, Lot, Price };

class EntryView {
public:
    virtual ~EntryView() = default;

    virtual Dialogs &dialogs() = 0;

    // Moves the logical focus into the JAN box; its focus handling (前候補 off, the code
    // selected) runs unless it already has the focus.
    virtual void moveFocusToJanBox() = 0;
    // The one way a command that changed the sheet or the current label ends: in the JAN box,
    // whose focus handling then runs once after the change, wherever the focus was as the
    // command began. The window notes that before it runs a
    // command, so no command asks where the focus is.
    virtual void endInJanBox() = 0;
    virtual QString boxText(EntryBox box) const = 0;
    virtual void setBoxText(EntryBox box, const QString &text) = 0;
    // Whether the user has typed, pasted or otherwise changed the box's text since it was last
    // set by setBoxText.
    virtual bool boxEditedByUser(EntryBox box) const = 0;
    // Selects the whole text so typing replaces it.
    virtual void selectBoxText(EntryBox box) = 0;
};

}  // namespace shelflabels
