#pragma once
// Which labels a print puts on the sheet: all of them, the current one, or a range the clerk
// types ("7-12, 15"), so that a misprinted label or a partly used sheet is printed on the same
// cells and the other cells stay blank.

#include "sheet/LabelSheet.h"

#include <QString>
#include <array>

namespace shelflabels {

// One flag per label, slot k for label k + 1.
using LabelSelection = std::array<bool, kLabelCount>;

LabelSelection allLabels();
LabelSelection onlyLabel(int labelNumber);

struct LabelRangeResult {
    LabelSelection labels{};
    QString problem;  // in Japanese, naming what cannot be read; empty when the range is good
    bool ok() const { return problem.isEmpty(); }
};

// Numbers and from-to ranges of 1 to 30 separated by commas: "7-12, 15", "3", "1-30". Blanks,
// full-width digits, "、" or "，" between items and "〜" or "－" in ranges are taken as a clerk
// types them on a Japanese keyboard. Anything else (an empty text included) is a problem that
// names the item; nothing is selected then.
LabelRangeResult parseLabelRange(const QString &text);

// What the choice beside 印刷 prints: every label (the default), the current one, or the range
// typed beside it, whose problem is named before anything prints.
enum class LabelChoice { All, Current, Range };
inline const QString kAllLabelsText = QStringLiteral("すべて");
inline const QString kCurrentLabelText = QStringLiteral("このラベル");
inline const QString kRangeText = QStringLiteral("範囲");
LabelRangeResult chosenLabels(LabelChoice choice, const QString &rangeText, int currentLabel);

// The selected labels in the range syntax, shortest form ("7-12, 15"); "" for none.
QString labelRangeText(const LabelSelection &labels);

// The sheet as it prints with only these labels: the records of the others are empty, so they
// draw nothing and their cells stay blank.
LabelSheet withOnlyLabels(const LabelSheet &sheet, const LabelSelection &labels);

}  // namespace shelflabels
