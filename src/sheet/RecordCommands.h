#pragma once
// The record commands of the label entry window: go to the first, previous, next or last label,
// clear, copy, copy to all, delete, insert and clear the whole sheet. Each acts on the current
// label as the focused box left it and ends in the JAN box; what it changed, the window shows.

#include "sheet/LabelSheet.h"

#include <QString>

namespace shelflabels {

class EntryView;

// Asked before every label of the sheet is emptied (the full clear and a new sheet).
inline const QString kClearSheetQuestion = QStringLiteral("データを全部クリアしますか？");

// A label holds data when it has a product name; copy and the product-name rule of insert ask this.
bool holdsData(const LabelRecord &record);
// Whether any of the six texts is not empty.
bool holdsAnyText(const LabelRecord &record);

// The labels behind labelNumber move up by one; label 30 becomes empty.
void deleteRecordAt(LabelSheet &sheet, int labelNumber);
// The labels from labelNumber to 29 move down by one, the former label 30 is dropped, and
// labelNumber becomes empty.
void insertEmptyRecordAt(LabelSheet &sheet, int labelNumber);

// Makes a label current as the navigation buttons do (a click on it in the preview).
void goToLabel(LabelSheet &sheet, EntryView &view, int labelNumber);
void goToFirstLabel(LabelSheet &sheet, EntryView &view);     // cmdfirst "<<"
void goToPreviousLabel(LabelSheet &sheet, EntryView &view);  // cmdprevious "<"
void goToNextLabel(LabelSheet &sheet, EntryView &view);      // Cmdnext ">"
void goToLastLabel(LabelSheet &sheet, EntryView &view);      // Cmdlast ">>"
void clearCurrentLabel(LabelSheet &sheet, EntryView &view);  // クリア
// コピー: the previous label into the current one, then on to the next. Does nothing at all
// when the previous label has no product name.
void copyPreviousLabel(LabelSheet &sheet, EntryView &view);
void copyFirstLabelToAll(LabelSheet &sheet, EntryView &view);  // 全コピー
// 削除, after a Yes to "削除しますか?。".
void deleteLabel(LabelSheet &sheet, EntryView &view);
// 挿入; refused with a message while label 30 holds any text, so that nothing typed is dropped.
void insertLabel(LabelSheet &sheet, EntryView &view);
// 全クリア, after a Yes: every record and the title emptied.
void clearSheet(LabelSheet &sheet, EntryView &view);

}  // namespace shelflabels
