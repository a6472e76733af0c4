#pragma once
// The data of the one A4 sheet being edited: 30 label records, 30 scratch slots, the current
// label, the title and the output mode the renderer reads.

#include "surface/SheetGeometry.h"

#include <QString>
#include <array>

struct LabelRecord {
    QString jan;
    QString maker;
    QString productName;
    QString spec;
    QString lot;
    QString price;

    bool operator==(const LabelRecord &) const = default;
};

// A one-character text, not a number: unset until the first preview or print.
enum class OutputMode : char { Unset = '\0', Preview = '0', Printer = '1' };

inline const QString kUntitled = QStringLiteral("無題");

struct LabelSheet {
    std::array<LabelRecord, kLabelCount> records{};  // slot k holds label k + 1
    std::array<LabelRecord, kLabelCount> scratch{};  // working space of delete and insert
    qint16 current = 1;                              // 1 to 30
    QString title = kUntitled;
    OutputMode outputMode = OutputMode::Unset;
};

// Record of label number n (1 to 30).
LabelRecord &record(LabelSheet &sheet, int labelNumber);
const LabelRecord &record(const LabelSheet &sheet, int labelNumber);
LabelRecord &scratchRecord(LabelSheet &sheet, int labelNumber);
LabelRecord &currentRecord(LabelSheet &sheet);

// Empties every text of all records and scratch slots; current and title stay.
void clearAllRecords(LabelSheet &sheet);

// "ミルタ入力画面  " followed by the title.
QString windowCaption(const QString &title);
