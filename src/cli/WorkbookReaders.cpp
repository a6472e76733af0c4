// The executable's workbook readers: those of the workbook module, loaded when the first workbook
// is opened. Compiled into the executable itself, not into a library, so that the linker never
// takes the products library's own readers, and with them QuaZip and FreeXL, into the program.

#include "cli/Modules.h"
#include "products/SpreadsheetFormats.h"

namespace shelflabels {

std::unique_ptr<Workbook> openZipWorkbook(const QString &path, QString &problem)
{
    return openWorkbookInModule(true, path, problem);
}

std::unique_ptr<Workbook> openXlsWorkbook(const QString &path, QString &problem)
{
    return openWorkbookInModule(false, path, problem);
}

}  // namespace shelflabels
