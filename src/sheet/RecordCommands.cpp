/*
 * Changes the sheet's records and its current label, then hands control back to the view by ending
 * in the JAN box. Navigation goes through goToLabel, and setCurrent clamps the number, so callers
 * may pass current - 1 or current + 1 unchecked. Delete and insert ask or refuse through the
 * view's dialogs first, then leave the shifting to deleteRecordAt and insertEmptyRecordAt, which
 * touch neither the view nor the current label.
 */
#include "sheet/RecordCommands.h"

#include "sheet/FieldEntry.h"
#include "view/Dialogs.h"
#include "view/EntryView.h"

#include <algorithm>

namespace shelflabels {

namespace {

const QString kDeleteQuestion = QStringLiteral("削除しますか?。");
const QString kDeleteTitle = QStringLiteral("削除");
const QString kInsertRefused = QStringLiteral("最後尾にデータがあります。挿入できません。");

void setCurrent(LabelSheet &sheet, int labelNumber)
{
    // Stepping back from label 1 gives 0 and stays at 1; stepping on from 30 gives 31 and stays at
    // 30.
    sheet.current = qint16(qBound(1, labelNumber, kLabelCount));
}

}  // namespace

void goToLabel(LabelSheet &sheet, EntryView &view, int labelNumber)
{
    setCurrent(sheet, labelNumber);
    view.endInJanBox();
}

bool holdsData(const LabelRecord &record) { return !record.productName.isEmpty(); }

bool holdsAnyText(const LabelRecord &record) { return !(record == LabelRecord{}); }

void deleteRecordAt(LabelSheet &sheet, int labelNumber)
{
    auto &r = sheet.records;
    const auto at = r.begin() + (qBound(1, labelNumber, kLabelCount) - 1);
    // Deleting label 28 moves 29 to 28 and 30 to 29. For label 30 the range is empty and only the
    // clearing below acts.
    std::move(at + 1, r.end(), at);
    r.back() = LabelRecord{};
}

void insertEmptyRecordAt(LabelSheet &sheet, int labelNumber)
{
    auto &r = sheet.records;
    const auto at = r.begin() + (qBound(1, labelNumber, kLabelCount) - 1);
    // The ranges overlap towards the end, so the copy runs from the back; a forward one would
    // overwrite records before moving them. Inserting at 28 moves 29 to 30, then 28 to 29.
    std::move_backward(at, r.end() - 1, r.end());
    *at = LabelRecord{};
}

void goToFirstLabel(LabelSheet &sheet, EntryView &view) { goToLabel(sheet, view, 1); }

void goToPreviousLabel(LabelSheet &sheet, EntryView &view)
{
    goToLabel(sheet, view, sheet.current - 1);
}

void goToNextLabel(LabelSheet &sheet, EntryView &view)
{
    goToLabel(sheet, view, sheet.current + 1);
}

void goToLastLabel(LabelSheet &sheet, EntryView &view) { goToLabel(sheet, view, kLabelCount); }

void clearCurrentLabel(LabelSheet &sheet, EntryView &view)
{
    currentRecord(sheet) = LabelRecord{};
    view.endInJanBox();
}

void copyPreviousLabel(LabelSheet &sheet, EntryView &view)
{
    // Label 1 has no previous label: nothing is copied and only the JAN box is entered.
    if (sheet.current > 1) {
        const LabelRecord &previous = record(sheet, sheet.current - 1);
        if (!holdsData(previous))
            return;
        currentRecord(sheet) = previous;
        // After the copy into label 30 the clamp keeps 30 current.
        setCurrent(sheet, sheet.current + 1);
    }
    view.endInJanBox();
}

void copyFirstLabelToAll(LabelSheet &sheet, EntryView &view)
{
    // A copy, because the fill also writes slot 0.
    const LabelRecord first = record(sheet, 1);
    sheet.records.fill(first);
    view.endInJanBox();
}

void deleteLabel(LabelSheet &sheet, EntryView &view)
{
    if (view.dialogs().askYesNo(kDeleteQuestion, kDeleteTitle, MessageIcon::Critical, true)) {
        deleteRecordAt(sheet, sheet.current);
    }
    view.endInJanBox();
}

void insertLabel(LabelSheet &sheet, EntryView &view)
{
    // Any text of label 30 counts, not only its product name: the shift would drop it.
    if (holdsAnyText(record(sheet, kLabelCount))) {
        view.dialogs().showMessage(kInsertRefused, kErrorTitle, MessageIcon::Critical);
    } else {
        insertEmptyRecordAt(sheet, sheet.current);
    }
    view.endInJanBox();
}

void clearSheet(LabelSheet &sheet, EntryView &view)
{
    // No title of its own: the message box shows the application's.
    if (!view.dialogs().askYesNo(kClearSheetQuestion, QString(), MessageIcon::None, false))
        return;
    clearAllRecords(sheet);
    sheet.title.clear();
    view.endInJanBox();
}

}  // namespace shelflabels
