#pragma once
// What the six entry boxes show and store of a typed text, where Enter takes the focus, the
// candidate recall of 前候補 and the blue frame round the current label. A box getting the focus
// only selects its text and tells the document (SheetDocument::boxFocused): what the boxes and
// the sheet show follows from what changed, never from the focus.

#include "sheet/LabelSheet.h"
#include "view/EntryView.h"

#include <QString>
#include <optional>

namespace shelflabels {

class DrawingSurface;
struct SheetGeometry;

// The recall walk of 前候補: the box among Text2, Text3, Text4, Text6 that last got the focus
// ("2", "3", "4", "6"; empty until one of them did) and the label whose predecessor the next
// click offers.
struct RecallState {
    QString box;       // recallBox
    qint16 label = 1;  // recallLabel
};

// The field of a record that a box shows and stores.
QString &recordField(LabelRecord &record, EntryBox box);
const QString &recordField(const LabelRecord &record, EntryBox box);

// The recall id of Text2, Text3, Text4, Text6 ("2", "3", "4", "6"), empty for Text1 and Text5;
// and the box an id names, none for any other text.
QString recallId(EntryBox box);
std::optional<EntryBox> recallBoxOf(const QString &id);

// The price as the price box stores it: full-width digits, comma and full stop, which an input
// method left on types, become ASCII ("１，９８０" gives "1,980"); every other character stays.
QString normalisePriceText(const QString &text);

// Where Enter and Tab take the focus: Text1, Text2, Text3, Text4, Text6, Text5, then Text1.
EntryBox nextEntryBox(EntryBox box);

// The counter under the navigation buttons once the JAN box has the focus: " 6/30".
QString counterText(qint16 current);

// Sets the six boxes from the record of the current label.
void loadEntryBoxes(EntryView &view, const LabelSheet &sheet);
// The records or the current label changed: the boxes show the current label as it is now. The
// focused box keeps typing it has not stored yet; set anew, it has its text selected, as its
// focus handling left it, so that the next key replaces it. The only way the boxes follow the
// sheet once the window is up: no focus handling loads them.
void showCurrentLabelInBoxes(EntryView &view, const LabelSheet &sheet,
                             std::optional<EntryBox> focus);

// The blue frame round the current label, zoom x 5 pixels wide; it stays until the next redraw.
void highlightCurrentLabel(DrawingSurface &surface, const SheetGeometry &geometry, qint16 current);

// What a box stores of a text the clerk typed into it: Text1 completes the check digit of a
// code, Text5 makes digits ASCII; the other boxes store it as it is.
QString typedText(EntryBox box, const QString &text);

// Click of 前候補: the recall box shows and stores the same field of one label further back.
void recallPrevious(LabelSheet &sheet, RecallState &recall, EntryView &view);

}  // namespace shelflabels
