#include "sheet/JanEntry.h"

#include "textio/Digits.h"

#include <QList>

namespace shelflabels {

QString normaliseJanDigits(const QString &text) { return foldFullWidthDigits(text); }

QString completeJanCheckDigit(const QString &text)
{
    // Counted in characters, not UTF-16 units: replacing half of a surrogate pair would leave
    // a broken character in the record and in the file.
    QList<uint> chars = text.toUcs4();
    const qsizetype n = chars.size();
    if (n != 13 && n != 8)
        return text;

    // EAN-13 weighs the odd positions 1 and the even ones 3; EAN-8 the other way round.
    const int oddWeight = n == 13 ? 1 : 3;
    const int evenWeight = 4 - oddWeight;
    int sum = 0;
    for (qsizetype i = 0; i < n - 1; ++i)
        sum += decimalDigitValue(char32_t(chars[i])).value_or(0)
               * ((i % 2 == 0) ? oddWeight : evenWeight);
    const int check = (10 - sum % 10) % 10;

    chars[n - 1] = uint(U'0' + check);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), n);
}

}  // namespace shelflabels
