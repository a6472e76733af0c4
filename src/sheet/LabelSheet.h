#pragma once
// The data of the one A4 sheet being edited: 30 label records, the current label and the title.

#include "surface/SheetGeometry.h"

#include <QHash>
#include <QString>
#include <array>

namespace shelflabels {

struct LabelRecord {
    QString jan;
    QString maker;
    QString productName;
    QString spec;
    QString lot;
    QString price;

    bool operator==(const LabelRecord &) const = default;
};

inline const QString kUntitled = QStringLiteral("無題");

struct LabelSheet {
    std::array<LabelRecord, kLabelCount> records{};  // slot k holds label k + 1
    qint16 current = 1;                              // 1 to 30
    QString title = kUntitled;
    // Texts read from a file in byte forms other than the ones the encoder writes (code page
    // 932 has two or three for some characters: NEC-selected IBM ones, IBM ones, NEC row-13
    // duplicates), by their text: a text that was not edited is written back as it was read.
    QHash<QString, QByteArray> readBytes;
};

// Record of label number n (1 to 30).
LabelRecord &record(LabelSheet &sheet, int labelNumber);
const LabelRecord &record(const LabelSheet &sheet, int labelNumber);
LabelRecord &currentRecord(LabelSheet &sheet);

// Empties every text of all records; current and title stay.
void clearAllRecords(LabelSheet &sheet);

// "ミルタ入力画面  " followed by the title.
QString windowCaption(const QString &title);

}  // namespace shelflabels
