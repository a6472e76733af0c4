#pragma once
// The window's reactions to what a print tells the document, on the fake window: the check marks
// drawn over its surface at once (the question about them is open then), where the preview's
// geometry puts them, and the notices among its status lines.

#include "FakeEntryView.h"
#include "document/SheetDocument.h"
#include "print/PrintCommands.h"
#include "surface/SheetGeometry.h"

namespace shelflabels {

// geometry is read at each reaction: the caller's own, which outlives the connections.
inline void showPrintReactions(SheetDocument &document, FakeEntryView &view,
                               const SheetGeometry &geometry)
{
    QObject::connect(&document, &SheetDocument::checkMarksChanged, [&document, &view, &geometry] {
        const QList<int> labels = document.checkedLabels();
        if (!labels.isEmpty())
            markLabels(view.surface, geometry, labels);
    });
    QObject::connect(&document, &SheetDocument::notice,
                     [&view](const QString &text) { view.statuses.append(text); });
}

}  // namespace shelflabels
