/*
 * Captures the document's values as snapshots and wraps a pair of them in an undo command.
 * SheetStep does not touch the document itself: undo() and redo() pass the before or after
 * snapshot to the callback it was given, with the label to show and whether title and path go
 * along.
 */
#include "document/SheetHistory.h"

namespace shelflabels {

SheetSnapshot takeSnapshot(const LabelSheet &sheet, const LayoutPattern &pattern,
                           const PricePattern &prices, const SaleEditing &sale,
                           const SheetGeometry &origin, const QString &savePath)
{
    return {sheet.records, pattern,       prices,         sale,          sheet.title,
            savePath,      sheet.current, origin.originX, origin.originY};
}

bool sameContent(const SheetSnapshot &a, const SheetSnapshot &b)
{
    // Title, path and current label are left out, so a difference in them alone makes no step.
    return a.records == b.records && a.pattern == b.pattern && a.prices == b.prices
           && a.sale == b.sale && a.originX == b.originX && a.originY == b.originY;
}

SheetStep::SheetStep(const QString &text, SheetSnapshot before, SheetSnapshot after,
                     ApplySnapshot apply, quint64 joinKey)
    : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
      m_apply(std::move(apply)), m_joinKey(joinKey)
{
    noteChanges();
}

void SheetStep::noteChanges()
{
    m_touched = 0;
    // Stops at the first differing record and stores its 1-based label: a change at index 4 gives
    // 5. Zero means no record differs.
    for (std::size_t i = 0; i < m_before.records.size() && m_touched == 0; ++i)
        if (!(m_before.records[i] == m_after.records[i]))
            m_touched = qint16(i + 1);
    m_files = m_before.title != m_after.title || m_before.savePath != m_after.savePath;
}

bool SheetStep::mergeWith(const QUndoCommand *other)
{
    // Only SheetSteps have this id.
    const auto *later = static_cast<const SheetStep *>(other);
    // Steps with a nonzero key share one id, so the stack offers them to each other and the key
    // decides. Those with key 0 have id -1 and are never offered.
    if (later->m_joinKey != m_joinKey)
        return false;
    m_after = later->m_after;
    // The merged span can touch an earlier label, or none if the later step put the text back.
    noteChanges();
    return true;
}

void SheetStep::undo()
{
    m_apply(m_before, m_touched ? m_touched : m_before.current, m_files);
    m_done = false;
}

void SheetStep::redo()
{
    // m_done starts true, so the redo() that push() makes is skipped; undo() clears it.
    if (m_done)
        return;
    m_apply(m_after, m_touched ? m_touched : m_after.current, m_files);
    m_done = true;
}

}  // namespace shelflabels
