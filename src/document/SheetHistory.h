#pragma once
// Undo and redo of a sheet: each change to the records, the pattern (its price elements and the
// sale pattern edited beside it included) or the sheet origin (a field stored from a box, a record
// or pattern command, opening a file or a new sheet) is one step of a QUndoStack, kept as the
// values before and after it and named for the menu.

#include "pattern/LayoutPattern.h"
#include "pattern/PricePattern.h"
#include "sheet/LabelSheet.h"
#include "surface/SheetGeometry.h"

#include <QUndoCommand>
#include <array>
#include <functional>

namespace shelflabels {

// Far more steps than a clerk goes back; each holds two sheets of a few KiB.
inline constexpr int kUndoSteps = 1000;

struct SheetSnapshot {
    std::array<LabelRecord, kLabelCount> records{};
    LayoutPattern pattern;
    PricePattern prices;
    SaleEditing sale;
    QString title;
    QString savePath;
    qint16 current = 1;
    // Where the sheet prints: the print-position commands and デフォルト move it with the
    // adjustment texts, and an undo must put both back.
    double originX = 0;
    double originY = 0;
};

SheetSnapshot takeSnapshot(const LabelSheet &sheet, const LayoutPattern &pattern,
                           const PricePattern &prices, const SaleEditing &sale,
                           const SheetGeometry &origin, const QString &savePath);
// What a step undoes: the records, the pattern with its price elements, the sale pattern and
// which of the two is edited, and the sheet origin. Moving between labels is no step, nor is a
// save, which changes only the file the sheet belongs to.
bool sameContent(const SheetSnapshot &a, const SheetSnapshot &b);

// How a snapshot is put back: label is the one to show; files says whether the title and
// savePath go back too (the step opened a file or cleared the sheet).
using ApplySnapshot = std::function<void(const SheetSnapshot &, qint16 label, bool files)>;

class SheetStep : public QUndoCommand {
public:
    // The step has already happened when it is pushed: the first redo does nothing. The text
    // names it in the menu ("元に戻す: 削除").
    // A step with a join key takes in the next step pushed with the same key while it is still
    // the last one: the two undo and redo as one.
    SheetStep(const QString &text, SheetSnapshot before, SheetSnapshot after, ApplySnapshot apply,
              quint64 joinKey = 0);

    void undo() override;
    void redo() override;
    int id() const override { return m_joinKey != 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override;

    // The first label whose texts the step changed, or 0 when it changed only the pattern.
    qint16 touchedLabel() const { return m_touched; }

private:
    void noteChanges();

    SheetSnapshot m_before;
    SheetSnapshot m_after;
    ApplySnapshot m_apply;
    qint16 m_touched = 0;
    bool m_files = false;
    bool m_done = true;
    quint64 m_joinKey = 0;
};

}  // namespace shelflabels
