/*
 * Validates JAN codes and puts shelf names in order. Checking and normalising share one folding
 * step, so a code accepted with full-width digits or outer blanks is the one normaliseJan returns
 * in ASCII. Shelves are compared only through their sort keys.
 */
#include "products/Product.h"

#include "barcode/Barcode.h"
#include "textio/Digits.h"

#include <algorithm>

namespace shelflabels {

QString normaliseJan(const QString &text) { return foldFullWidthDigits(text.trimmed()); }

QString janProblemText(JanProblem problem)
{
    switch (problem) {
    case JanProblem::Empty:
        return QStringLiteral("JAN がありません");
    case JanProblem::NotDigits:
        return QStringLiteral("JAN に数字以外の文字があります");
    case JanProblem::WrongLength:
        return QStringLiteral("JAN が 8 桁でも 13 桁でもありません");
    case JanProblem::WrongCheckDigit:
        return QStringLiteral("JAN のチェックデジットが違います");
    case JanProblem::None:
        break;
    }
    return {};
}

JanProblem janProblem(const QString &text)
{
    const QString jan = normaliseJan(text);
    if (jan.isEmpty())
        return JanProblem::Empty;
    for (const QChar c : jan) {
        if (c < u'0' || c > u'9')
            return JanProblem::NotDigits;
    }
    // Tested after the digits, so a 13-character text with a letter in it is reported as
    // NotDigits.
    if (jan.size() != 8 && jan.size() != 13)
        return JanProblem::WrongLength;
    QString digits = jan;
    qint16 checkDigit = 0;
    if (janCheckDigit(digits, checkDigit) != kJanOk)
        return JanProblem::WrongCheckDigit;
    return JanProblem::None;
}

QString shelfSortKey(const QString &shelf)
{
    const QString s = shelf.normalized(QString::NormalizationForm_KC).toCaseFolded().trimmed();
    QString key;
    key.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9') {
            qsizetype end = i;
            while (end < s.size() && s.at(end) >= u'0' && s.at(end) <= u'9')
                ++end;
            qsizetype first = i;
            // The last digit stays even when it is a zero: "007" gives "7" and "000" gives "0".
            while (first + 1 < end && s.at(first) == u'0')
                ++first;
            // A number sorts before any text at its place, and by its length before its
            // digits: U+0001, then one character counting the digits, then the digits.
            key += QChar(u'\u0001');
            // "A-2" gets U+0101 and "A-10" gets U+0102 here, so 2 sorts before 10.
            key += QChar(char16_t(0x100 + std::min<qsizetype>(end - first, 0x7000)));
            key += QStringView(s).sliced(first, end - first);
            i = end;
        } else {
            // Control characters are dropped so that none can pass for the U+0001 that marks a
            // number.
            if (c.unicode() >= 0x20)
                key += c;
            ++i;
        }
    }
    return key;
}

int compareShelves(const QString &a, const QString &b)
{
    const QString ka = shelfSortKey(a);
    const QString kb = shelfSortKey(b);
    // An empty key would compare lowest, so it is put last before the plain comparison.
    if (ka.isEmpty() != kb.isEmpty())
        return ka.isEmpty() ? 1 : -1;
    return QString::compare(ka, kb, Qt::CaseSensitive);
}

}  // namespace shelflabels
