/*
 * Chooses a workbook's reader by the file's first bytes, not by its extension, and holds what the
 * readers share: the messages, cell names and the text of numbers. openWorkbook() checks that the
 * file exists, sniffs its format and hands it to the zip or the XLS reader. Workbook::readSheet()
 * then runs a sheet's row cursor to its end for callers that want a callback. exactNumberText()
 * works on the decimal digits as text and never goes through floating point, so a long code keeps
 * its digits up to the shown limit.
 */
#include "products/Spreadsheet.h"

#include "products/SpreadsheetFormats.h"

#include <QFile>
#include <QFileInfo>

namespace shelflabels {

namespace {

// A workbook's shown digits: what spreadsheets display of a number in a General cell.
constexpr int kShownDigits = 15;
// Past this many places a number is shown in its E form, as spreadsheets do.
constexpr int kPlainPlaces = 21;

}  // namespace

WorkbookFormat sniffWorkbookFormat(const QByteArray &start)
{
    if (start.startsWith("PK\x03\x04")) {
        // A zip's first entry names its kind: OpenDocument puts "mimetype" first, and the
        // Office Open XML writers start with the content types or the package's relations.
        if (start.contains("application/vnd.oasis.opendocument.spreadsheet"))
            return WorkbookFormat::Ods;
        return WorkbookFormat::Xlsx;  // told apart from other zips once opened
    }
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return WorkbookFormat::Xls;  // an encrypted Office Open XML file is in this box too
    return WorkbookFormat::NotWorkbook;
}

// A file that cannot be opened also counts as NotWorkbook, so readProductSource goes on to read it
// as a text list.
WorkbookFormat workbookFormatOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookFormat::NotWorkbook;
    // 128 bytes are enough for an OpenDocument file: the zip entry header takes 30, the name
    // "mimetype" 8 and the type 46, together 84.
    return sniffWorkbookFormat(file.read(128));
}

std::unique_ptr<Workbook> openWorkbook(const QString &path, QString *problem)
{
    QString dummy;
    // why refers to a real string even when the caller passes no problem, so the branches below
    // need no null check.
    QString &why = problem ? *problem : dummy;
    why.clear();
    if (!QFileInfo(path).isFile()) {
        why = QStringLiteral("「%1」が見つかりません。").arg(path);
        return nullptr;
    }
    switch (workbookFormatOfFile(path)) {
    case WorkbookFormat::Xlsx:
    case WorkbookFormat::Ods:
        return openZipWorkbook(path, why);
    case WorkbookFormat::Xls:
    // sniffWorkbookFormat never returns EncryptedOoxml; such a file arrives as Xls, and both go to
    // the same reader.
    case WorkbookFormat::EncryptedOoxml:
        return openXlsWorkbook(path, why);
    case WorkbookFormat::NotWorkbook:
        break;
    }
    why = damagedWorkbookMessage(path);
    return nullptr;
}

// onRow returning false stops the reading early and counts as success, without a look at the
// cursor's problem. Only a sheet that cannot be opened, or a cursor that ends with a problem,
// gives false.
bool Workbook::readSheet(int index, const std::function<bool(SheetRow &)> &onRow)
{
    m_problem.clear();
    const std::unique_ptr<SheetRows> rows = openSheet(index);
    if (!rows)
        return false;
    SheetRow row;
    while (rows->next(row)) {
        if (!onRow(row))
            return true;
    }
    m_problem = rows->problem();
    return m_problem.isEmpty();
}

QString damagedWorkbookMessage(const QString &path)
{
    return QStringLiteral("「%1」は表計算のファイルとして読めません。壊れているか、途中で切れて"
                          "います。何も取り込みませんでした。")
        .arg(path);
}

QString encryptedWorkbookMessage(const QString &path)
{
    return QStringLiteral("「%1」はパスワードで保護されているため読めません。表計算ソフトで"
                          "パスワードを外して保存し直してから取り込んでください。")
        .arg(path);
}

QString cellName(int column, int row)
{
    QString letters;
    // Letters have no zero digit, hence the c - 1. Column 27 starts as c = 28 and gives B, then c
    // = 1 gives A: with row 12 the name is "AB12".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// Gives the number text × 10^exponentShift as a sheet shows it, or an empty string when the text
// is not wholly a decimal number. "12.5" with a shift of 2 has the digits 125 and place 4, and
// becomes "1250".
QString exactNumberText(QStringView text, int exponentShift)
{
    text = text.trimmed();
    // The common case, a JAN or a price in whole yen, is already as shown.
    if (exponentShift == 0 && !text.isEmpty() && text.size() <= kShownDigits && text.front() != u'0'
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return text.toString();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    QString digits;
    // The count of digits before the decimal point, -1 until one is seen. A second point ends the
    // loop, so "1.2.3" fails the end check below.
    qsizetype point = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'.' && point < 0)
            point = digits.size();
        else
            break;
    }
    if (digits.isEmpty())
        return {};
    if (point < 0)
        point = digits.size();
    qint64 exponent = 0;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            negativeExponent = text.at(i++) == u'-';
        const qsizetype start = i;
        // At most six exponent digits are read, which keeps the sum small; a seventh is left over
        // and makes the end check refuse the text.
        while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9' && i - start < 6)
            exponent = exponent * 10 + (text.at(i++).unicode() - u'0');
        if (i == start)
            return {};
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return {};

    // The value is 0.digits × 10^place once the leading zeros are gone.
    qint64 place = qint64(point) + exponent + exponentShift;
    // "0.00123" has the digits 000123 and place 1; dropping three zeros leaves 123 and place -2,
    // that is 0.123 × 10^-2.
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == u'0')
        ++lead;
    // Returns before the sign is added, so "-0.00" is shown as "0".
    if (lead == digits.size())
        return QStringLiteral("0");
    digits.remove(0, lead);
    place -= lead;
    if (digits.size() > kShownDigits) {
        // Half to even on the digits, as the rest of the program rounds.
        const QChar next = digits.at(kShownDigits);
        const bool restNonZero = std::any_of(digits.cbegin() + kShownDigits + 1, digits.cend(),
                                             [](QChar c) { return c != u'0'; });
        const bool lastOdd = (digits.at(kShownDigits - 1).unicode() - u'0') % 2 == 1;
        // 1234567890123445 is an exact half after an even 4, so it stays at ...344 and is shown as
        // 1234567890123440; one more digit 1 behind it would round up to ...345.
        bool up = next > u'5' || (next == u'5' && (restNonZero || lastOdd));
        digits.truncate(kShownDigits);
        for (qsizetype k = digits.size() - 1; up && k >= 0; --k) {
            if (digits.at(k) == u'9') {
                digits[k] = u'0';
            } else {
                digits[k] = QChar(digits.at(k).unicode() + 1);
                up = false;
            }
        }
        // The carry ran through fifteen nines: 9999999999999996 leaves only zeros, so a 1 goes in
        // front, one zero is dropped and place goes from 16 to 17.
        if (up) {
            digits.prepend(u'1');
            digits.chop(1);
            ++place;
        }
    }
    // Zeros of a whole number are not lost, since place restores them: "1200.0" becomes 12 with
    // place 4 and is shown as "1200".
    while (digits.endsWith(u'0'))
        digits.chop(1);
    QString shown;
    // "1E20" has place 21 and is written out in full; "1E21" has place 22 and becomes "1E+21". The
    // exponent shown is place - 1, because one digit now stands before the point. This check also
    // bounds the zeros that the branches below add.
    if (place > kPlainPlaces || place < -kPlainPlaces) {
        shown = digits.left(1);
        if (digits.size() > 1)
            shown += u'.' + digits.mid(1);
        shown += (place - 1 < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
                 + QString::number(std::abs(place - 1));
    } else if (place <= 0) {
        shown = QStringLiteral("0.") + QString(qsizetype(-place), u'0') + digits;
    } else if (place >= digits.size()) {
        shown = digits + QString(qsizetype(place - digits.size()), u'0');
    } else {
        shown = digits.left(qsizetype(place)) + u'.' + digits.mid(qsizetype(place));
    }
    return negative ? u'-' + shown : shown;
}

}  // namespace shelflabels
