#pragma once
// Between the workbook readers: one per container, and the messages they share.

#include "products/Spreadsheet.h"

namespace shelflabels {

// Office Open XML or OpenDocument, whichever the zip holds.
std::unique_ptr<Workbook> openZipWorkbook(const QString &path, QString &problem);
// Excel 97-2003, or the box an encrypted Office Open XML file comes in.
std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, QString &problem);

QString damagedWorkbookMessage(const QString &path);
QString encryptedWorkbookMessage(const QString &path);

// Far more rows and columns than a spreadsheet program makes: a cell beyond them is damage.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;
// The shared and inline texts a workbook may hold in memory, in UTF-16 code units, against a
// small zip that unpacks to gigabytes.
inline constexpr qint64 kMaxWorkbookTextUnits = qint64(64) * 1024 * 1024;

}  // namespace shelflabels
