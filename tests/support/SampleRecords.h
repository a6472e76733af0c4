#pragma once
// Label records for tests whose six texts name their label and field, so that a label moved by
// a command is recognised wherever it lands.

#include "sheet/LabelSheet.h"

#include <QList>

namespace shelflabels {

inline LabelRecord sampleRecord(int n)
{
    const QString k = QString::number(n);
    return {QStringLiteral("J") + k, QStringLiteral("M") + k, QStringLiteral("P") + k,
            QStringLiteral("S") + k, QStringLiteral("L") + k, QStringLiteral("Y") + k};
}

inline void fillLabels(LabelSheet &sheet, int from, int to)
{
    for (int n = from; n <= to; ++n)
        record(sheet, n) = sampleRecord(n);
}

// For each label 1 to 30, the number of the sample record it holds: 0 when it is empty, -1 when
// it holds anything else. Compared as a list, a moved or lost label shows at its index.
inline QList<int> sampleNumbers(const LabelSheet &sheet)
{
    QList<int> out;
    for (int n = 1; n <= kLabelCount; ++n) {
        const LabelRecord &r = record(sheet, n);
        int found = r == LabelRecord{} ? 0 : -1;
        for (int k = 1; k <= kLabelCount && found < 0; ++k)
            if (r == sampleRecord(k))
                found = k;
        out.append(found);
    }
    return out;
}

// The numbers from to to, for the lists sampleNumbers is compared with.
inline QList<int> numbers(int from, int to)
{
    QList<int> out;
    for (int n = from; n <= to; ++n)
        out.append(n);
    return out;
}

// Fills the sheet as sampleNumbers reads it: label n holds sample record labels[n - 1], or
// nothing for 0.
inline void setSampleNumbers(LabelSheet &sheet, const QList<int> &labels)
{
    for (int n = 1; n <= kLabelCount; ++n)
        record(sheet, n) = labels.at(n - 1) > 0 ? sampleRecord(labels.at(n - 1)) : LabelRecord{};
}

}  // namespace shelflabels
