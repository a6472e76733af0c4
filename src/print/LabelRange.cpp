/*
 * Turns what the clerk chose to print into one flag per label, and blanks the records of the
 * labels left out. Typed text is folded to half width, split at commas and then at hyphens, and
 * each number is checked before its flag is set. Label numbers count from 1 and array slots from
 * 0, so indexing shifts by one throughout. Nothing here keeps state between calls, and problems
 * come back as text in the result.
 */
#include "print/LabelRange.h"

#include <QStringList>
#include <optional>

namespace shelflabels {

namespace {

const QString kExample =
    QStringLiteral("「7-12, 15」のように 1 から %1 までの番号で書いてください。").arg(kLabelCount);

// A label number as typed: digits only, already folded to half width.
std::optional<int> labelNumber(const QString &text)
{
    // Four digits at most keep the value within 9999, so the sum below cannot overflow. Leading
    // zeros pass: "007" gives 7.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

LabelRangeResult failed(const QString &problem)
{
    LabelRangeResult result;
    result.problem = problem;
    return result;
}

}  // namespace

LabelSelection allLabels()
{
    LabelSelection labels;
    labels.fill(true);
    return labels;
}

LabelSelection onlyLabel(int labelNumber)
{
    // A number outside the sheet leaves every flag false instead of indexing past the array.
    LabelSelection labels{};
    if (labelNumber >= 1 && labelNumber <= kLabelCount)
        labels[std::size_t(labelNumber - 1)] = true;
    return labels;
}

LabelRangeResult parseLabelRange(const QString &text)
{
    // Full-width digits, commas and hyphens become their half-width forms; the ideographic
    // comma and the wave dashes are what a Japanese keyboard gives for "," and "-" in ranges.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    // This must follow the normalization, which turns "，" and "－" into ASCII and "～" into "~" but
    // leaves "、", "〜" and "−" as they are.
    folded.replace(u'、', u',').replace(u'〜', u'-').replace(u'~', u'-').replace(u'−', u'-');
    if (folded.trimmed().isEmpty())
        return failed(QStringLiteral("印刷するラベルの範囲が空です。") + kExample);

    LabelRangeResult result;
    for (const QString &rawItem : folded.split(u',')) {
        const QString item = rawItem.trimmed();
        if (item.isEmpty())
            return failed(
                QStringLiteral("ラベルの範囲「%1」に、区切りだけで番号のない所があります。")
                    .arg(text)
                + kExample);
        const QStringList ends = item.split(u'-');
        if (ends.size() > 2)
            return failed(QStringLiteral("「%1」はラベルの範囲として読めません。").arg(item)
                          + kExample);
        // A single number has one end, which is both first and last, so "15" becomes 15 to 15.
        // "-5" has an empty first end and is refused.
        const std::optional<int> from = labelNumber(ends.first().trimmed());
        const std::optional<int> to = labelNumber(ends.last().trimmed());
        if (!from || !to)
            return failed(QStringLiteral("「%1」はラベル番号として読めません。").arg(item)
                          + kExample);
        // Keeps the slot index n - 1 below within the array.
        for (const int n : {*from, *to}) {
            if (n < 1 || n > kLabelCount)
                return failed(
                    QStringLiteral("ラベル %1 はありません。ラベルは 1 から %2 までです。")
                        .arg(n)
                        .arg(kLabelCount));
        }
        if (*from > *to)
            return failed(QStringLiteral("「%1」は範囲が逆です。小さい番号から「%2-%3」のように"
                                         "書いてください。")
                              .arg(item)
                              .arg(*to)
                              .arg(*from));
        // Overlapping items such as "3-5, 4" just set a flag again.
        for (int n = *from; n <= *to; ++n)
            result.labels[std::size_t(n - 1)] = true;
    }
    return result;
}

LabelRangeResult chosenLabels(LabelChoice choice, const QString &rangeText, int currentLabel)
{
    switch (choice) {
    case LabelChoice::All:
        return {allLabels(), {}};
    case LabelChoice::Current:
        return {onlyLabel(currentLabel), {}};
    case LabelChoice::Range:
        break;
    }
    return parseLabelRange(rangeText);
}

QString labelRangeText(const LabelSelection &labels)
{
    QStringList items;
    for (int n = 1; n <= kLabelCount; ++n) {
        if (!labels[std::size_t(n - 1)])
            continue;
        int last = n;
        // Slot last holds label last + 1, so this looks one label ahead: for 7 to 12 it stops at
        // 12, because slot 12 (label 13) is off.
        while (last < kLabelCount && labels[std::size_t(last)])
            ++last;
        items.append(last == n ? QString::number(n) : QStringLiteral("%1-%2").arg(n).arg(last));
        // The loop's own increment then resumes after the run.
        n = last;
    }
    return items.join(QStringLiteral(", "));
}

LabelSheet withOnlyLabels(const LabelSheet &sheet, const LabelSelection &labels)
{
    LabelSheet printed = sheet;
    for (std::size_t k = 0; k < printed.records.size(); ++k)
        if (!labels[k])
            printed.records[k] = {};
    return printed;
}

}  // namespace shelflabels
