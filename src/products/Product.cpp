/*
 * Folds a JAN to trimmed ASCII digits and names the first rule it breaks, in the order empty,
 * non-digit, length, check digit. A hyphen or inner blank therefore counts as a non-digit,
 * whatever the length.
 */
#include "products/Product.h"

#include "barcode/Barcode.h"
#include "textio/Digits.h"

QString normaliseJan(const QString &text) { return foldFullWidthDigits(text.trimmed()); }

JanProblem janProblem(const QString &text)
{
    const QString jan = normaliseJan(text);
    if (jan.isEmpty())
        return JanProblem::Empty;
    for (const QChar c : jan) {
        if (c < u'0' || c > u'9')
            return JanProblem::NotDigits;
    }
    if (jan.size() != 8 && jan.size() != 13)
        return JanProblem::WrongLength;
    QString digits = jan;
    qint16 checkDigit = 0;
    if (janCheckDigit(digits, checkDigit) != kJanOk)
        return JanProblem::WrongCheckDigit;
    return JanProblem::None;
}
