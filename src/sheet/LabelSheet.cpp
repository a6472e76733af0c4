#include "sheet/LabelSheet.h"

#include <QtGlobal>

LabelRecord &record(LabelSheet &sheet, int n)
{
    Q_ASSERT(n >= 1 && n <= kLabelCount);
    return sheet.records[std::size_t(n - 1)];
}

const LabelRecord &record(const LabelSheet &sheet, int n)
{
    Q_ASSERT(n >= 1 && n <= kLabelCount);
    return sheet.records[std::size_t(n - 1)];
}

LabelRecord &scratchRecord(LabelSheet &sheet, int n)
{
    Q_ASSERT(n >= 1 && n <= kLabelCount);
    return sheet.scratch[std::size_t(n - 1)];
}

LabelRecord &currentRecord(LabelSheet &sheet) { return record(sheet, sheet.current); }

void clearAllRecords(LabelSheet &sheet)
{
    sheet.records.fill(LabelRecord{});
    sheet.scratch.fill(LabelRecord{});
}

QString windowCaption(const QString &title) { return QStringLiteral("ミルタ入力画面  ") + title; }
