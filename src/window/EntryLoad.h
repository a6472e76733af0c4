#pragma once
// The sheet's part of the entry window's Load: the pattern and its price elements read as the
// program starts with them, the sheet back at its first label, untitled, nothing recalled, and
// then nothing to lose and no step to undo. The window shows what was read; a damaged pattern
// file is told once the window is up, not while it is being built.

#include <QString>

namespace shelflabels {

class EntryPrices;
class SheetDocument;

class EntryLoad {
public:
    EntryLoad(SheetDocument &document, EntryPrices &prices);

    // Before the window shows the sheet: the pattern and price pattern read, the first label
    // current, the title untitled, the recall forgotten.
    void read();
    // Once the window shows it: the sheet starts as nothing to lose. The records outlive a
    // closed window, so a later Load keeps what they were compared with.
    void settle();
    // What the last Load found damaged, once; empty after it was taken, or when nothing was.
    QString takeNotice();

private:
    SheetDocument &m_document;
    EntryPrices &m_prices;
    QString m_notice;
};

}  // namespace shelflabels
