// Any bytes as a workbook, every sheet read as the import reads it: a file either opens or
// gives one message; rows are within a sheet's bounds, never blank and never with an empty
// cell at their end.

#include "FuzzCheck.h"
#include "products/Spreadsheet.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

using namespace shelflabels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The readers take a path (FreeXL knows no other way in): one file, written anew each time.
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        return 0;
    if (!file.resize(0) || !file.seek(0)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)
        || !file.flush())
        return 0;
    QString problem;
    const std::unique_ptr<Workbook> book = openWorkbook(file.fileName(), &problem);
    fuzzCheck(bool(book) != !problem.isEmpty(), "a workbook, or else a message");
    if (!book)
        return 0;
    for (int i = 0; i < book->sheetNames().size(); ++i) {
        const bool whole = book->readSheet(i, [&](SheetRow &row) {
            fuzzCheck(row.number >= 1 && row.number <= 1048576, "a row of the sheet");
            fuzzCheck(row.cells.size() <= 16384, "a column of the sheet");
            fuzzCheck(!row.cells.isEmpty() && !row.cells.constLast().isEmpty(),
                      "no empty cell at a row's end");
            return true;
        });
        fuzzCheck(whole == book->problem().isEmpty(), "a sheet read whole, or else a message");
    }
    return 0;
}
