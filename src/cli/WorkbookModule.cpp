// The workbook module's part of the program (see cli/WorkbookEntry.h): the readers of the
// products library, which the executable does not link.

#include "cli/WorkbookEntry.h"
#include "products/SpreadsheetFormats.h"

namespace shelflabels {

extern "C" __attribute__((visibility("default"))) Workbook *
shelflabelsOpenWorkbook(bool zip, const QString &path, QString &problem)
{
    return (zip ? openZipWorkbook(path, problem) : openXlsWorkbook(path, problem)).release();
}

}  // namespace shelflabels
