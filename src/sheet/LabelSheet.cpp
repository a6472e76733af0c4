/*
 * Maps label numbers 1 to 30 to array slots 0 to 29, so label 30 is slot 29; currentRecord relies
 * on sheet.current staying in that range.
 */
#include "sheet/LabelSheet.h"

#include <QtGlobal>

namespace shelflabels {

LabelRecord &record(LabelSheet &sheet, int labelNumber)
{
    Q_ASSERT(labelNumber >= 1 && labelNumber <= kLabelCount);
    return sheet.records[std::size_t(labelNumber - 1)];
}

const LabelRecord &record(const LabelSheet &sheet, int labelNumber)
{
    // Q_ASSERT is compiled out of release builds, so callers keep the number in range.
    Q_ASSERT(labelNumber >= 1 && labelNumber <= kLabelCount);
    return sheet.records[std::size_t(labelNumber - 1)];
}

LabelRecord &currentRecord(LabelSheet &sheet) { return record(sheet, sheet.current); }

void clearAllRecords(LabelSheet &sheet) { sheet.records.fill(LabelRecord{}); }

QString windowCaption(const QString &title) { return QStringLiteral("ミルタ入力画面  ") + title; }

}  // namespace shelflabels
