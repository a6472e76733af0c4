/*
 * Keeps the checked labels together with a copy of the records, pattern and origin they were found
 * on, and gives them out only while the document still equals that copy.
 */
#include "document/CheckMarks.h"

#include "document/SheetDocument.h"

namespace shelflabels {

void CheckMarks::set(const QList<int> &labels, const SheetDocument &document)
{
    if (labels.isEmpty()) {
        m_checked.reset();
        return;
    }
    m_checked = Checked{labels, document.sheet().records, document.pattern(),
                        document.origin().originX, document.origin().originY};
}

QList<int> CheckMarks::labelsToMark(const SheetDocument &document)
{
    if (!m_checked)
        return {};
    const Checked &c = *m_checked;
    if (c.records != document.sheet().records || !(c.pattern == document.pattern())
        || c.originX != document.origin().originX || c.originY != document.origin().originY) {
        // Dropping the copy makes the change final: undoing back to the checked values does not
        // bring the marks back.
        m_checked.reset();
        return {};
    }
    return c.labels;
}

}  // namespace shelflabels
