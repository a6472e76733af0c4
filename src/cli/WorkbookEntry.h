#pragma once
// The function the workbook module (shelflabels-workbooks.so) offers the executable that loads it
// when it first opens a workbook: the zip containers' reader needs QuaZip (and through it Qt
// Core5Compat and bzip2), the Excel 97-2003 reader FreeXL, which an export has no use for and
// would load and relocate at every start.

class QString;

namespace shelflabels {

// The workbook of the zip container (Office Open XML, OpenDocument) or of the Excel 97-2003 one
// at path, which the caller deletes; null with the problem told, as openZipWorkbook and
// openXlsWorkbook (products/SpreadsheetFormats.h) give it. Both sides are built from the same
// sources in one build, so the interface is the same on both.
class Workbook;
extern "C" Workbook *shelflabelsOpenWorkbook(bool zip, const QString &path, QString &problem);

}  // namespace shelflabels
