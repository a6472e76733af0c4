#pragma once
// Which label texts the clerk typed, each with the JAN it was typed for: what a save or a print
// may change in the product master, where texts that only came from a file or the master change
// nothing.

#include "sheet/LabelSheet.h"

#include <QSet>
#include <QString>

namespace shelflabels {

class TypedLabels {
public:
    // The clerk typed a text into this label (its JAN and texts as they are now).
    void noteTyped(const LabelRecord &record);
    // Whether the label's texts are ones the clerk typed for the JAN it holds now.
    bool typedForItsJan(const LabelRecord &record) const;

private:
    // The label's JAN with its texts: a JAN changed afterwards makes another key, so texts typed
    // for one product never count as typed for the next.
    static QString key(const LabelRecord &record);

    QSet<QString> m_keys;
};

}  // namespace shelflabels
